// What zadi-view is asked to do: the scene, machine, driver, rendering and
// camera options every program on the library takes (addSceneOptions) and
// the viewer's own.
#ifndef ZADI_HOST_VIEW_VIEW_OPTIONS_H
#define ZADI_HOST_VIEW_VIEW_OPTIONS_H

#include <cstdio>
#include <string>

#include "host/lib/render_options.h"

namespace zview {

struct ViewOptions {
  zhost::RenderOptions render;  // --size is the window's first size
  bool spin = false;            // turn continuously
  int benchmark = 0;            // frames of the timed orbit; 0: interactive
  std::string script;           // input steps read from this file
};

// -1: go on; otherwise the exit status (0 after --help or --version, 2
// after a usage error, one line on `err`).
int parseViewOptions(int argc, char** argv, ViewOptions* options, std::FILE* out, std::FILE* err);

}  // namespace zview

#endif
