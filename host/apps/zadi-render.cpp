// zadi-render: real scenes through the driver to PNG. The built-in scene or
// a model file, rendered by our host library on a simulated Windows
// machine through the driver beside this program (../lib/libZADI8Z20.so).
#include <cstdio>
#include <string>

#include "host/lib/render_options.h"
#include "host/lib/render_run.h"
#include "platform/winsim.h"

int main(int argc, char** argv) {
  zhost::RenderOptions options;
  const int parsed = zhost::parseRenderOptions(argc, argv, &options, stdout, stderr);
  if (parsed >= 0) return parsed;
  const int status =
      zhost::runRender(options, zhost::driverLibrary(options.driver, argv[0]), stdout, stderr);
  if (status != 0) return status;
  // With the raster destroyed and the device closed, nothing may be left.
  const int left = winsimLiveObjects(nullptr);
  if (left != 0) {
    std::fprintf(stderr, "zadi-render: %d simulated objects were left after the device closed\n",
                 left);
    return 1;
  }
  return 0;
}
