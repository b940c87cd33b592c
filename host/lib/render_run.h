// zadi-render's work: the scene or the gallery through a device, timed,
// with a summary and, on a terminal, a progress bar.
#ifndef ZADI_HOST_LIB_RENDER_RUN_H
#define ZADI_HOST_LIB_RENDER_RUN_H

#include <cstdio>

#include "host/lib/render_options.h"

namespace zhost {

// The exit status: 0 done, 1 the driver or the machine failed, 2 bad input.
int runRender(const RenderOptions& options, const std::string& driverPath, std::FILE* out,
              std::FILE* err);

// The scene the options name, or false with a message.
bool loadScene(const RenderOptions& options, Scene* scene, std::string* error);

}  // namespace zhost

#endif
