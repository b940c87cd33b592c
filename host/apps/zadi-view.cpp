// zadi-view: a scene turned live in a window, drawn through the driver
// (../lib/libZADI8Z20.so beside this program, --driver or $ZADI_DRIVER) on
// a simulated Windows machine, its window's pixels shown through SDL.
#include <SDL.h>

#include "host/lib/device.h"
#include "host/view/view_options.h"
#include "host/view/viewer.h"

int main(int argc, char** argv) {
  zview::ViewOptions options;
  const int parsed = zview::parseViewOptions(argc, argv, &options, stdout, stderr);
  if (parsed >= 0) return parsed;
  const int status = zview::runViewer(options, zhost::driverLibrary(options.render.driver, argv[0]),
                                      stdout, stderr);
  SDL_Quit();
  return status;
}
