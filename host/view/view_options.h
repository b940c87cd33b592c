// What zadi-view is asked to do: zadi-render's machine, driver and
// rendering options (read by the same parser) and the viewer's own.
#ifndef ZADI_HOST_VIEW_VIEW_OPTIONS_H
#define ZADI_HOST_VIEW_VIEW_OPTIONS_H

#include <string>

#include "host/lib/render_options.h"

namespace zview {

struct ViewOptions {
  zhost::RenderOptions render;  // --size is the window's first size
  bool spin = false;            // turn continuously
  int benchmark = 0;            // frames of the timed orbit; 0: interactive
  std::string script;           // input events read from this file
};

// false with a message for an argument it cannot take.
bool parseViewOptions(int argc, char** argv, ViewOptions* options, std::string* error);
std::string viewUsage();

}  // namespace zview

#endif
