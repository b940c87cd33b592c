// zadi-view's work: the scene in a live window, driven by the user, a
// script or the benchmark.
#ifndef ZADI_HOST_VIEW_VIEWER_H
#define ZADI_HOST_VIEW_VIEWER_H

#include <cstdio>
#include <string>

#include "host/view/view_options.h"

namespace zview {

// The exit status: 0 done, 1 the driver, the machine or the display failed,
// 2 bad input.
int runViewer(const ViewOptions& options, const std::string& driverPath, std::FILE* out,
              std::FILE* err);

}  // namespace zview

#endif
