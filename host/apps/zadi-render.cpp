// zadi-render: real scenes through the driver to PNG. The built-in scene or
// a model file, rendered by our host library on a simulated Windows
// machine through the driver beside this program (../lib/libZADI8Z20.so).
#include <malloc.h>

#include <cstdio>
#include <string>

#include "host/lib/render_options.h"
#include "host/lib/render_run.h"
#include "platform/winsim.h"

int main(int argc, char** argv) {
  // A large model's import makes and frees many big blocks: taken from the
  // heap and kept there when freed, their pages are reused, not mapped and
  // faulted in afresh for each (a quarter of such a run's time).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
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
