// zadi-view: a scene turned live in a window, drawn through the driver
// beside this program (../lib/libZADI8Z20.so) on a simulated Windows
// machine, its window's pixels shown through SDL.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "host/lib/device.h"
#include "host/view/view_options.h"
#include "host/view/viewer.h"

int main(int argc, char** argv) {
  zview::ViewOptions options;
  std::string error;
  if (!zview::parseViewOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "zadi-view: %s (see zadi-view --help)\n", error.c_str());
    return 2;
  }
  if (options.render.help) {
    std::fputs(zview::viewUsage().c_str(), stdout);
    return 0;
  }
  const int status = zview::runViewer(options, zhost::driverBesideProgram(argv[0]), stdout, stderr);
  SDL_Quit();
  return status;
}
