// scene: renders the built-in scene once through the host library, which
// loads the driver (../lib/libZADI8Z20.so beside this program) as the host
// library does and talks to it only through its export and slots.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/lib/command_line.h"
#include "host/lib/host.h"
#include "host/lib/png_file.h"
#include "host/lib/render_options.h"
#include "platform/winsim.h"

namespace {

int render(const std::string& driver, const std::string& output) {
  zhost::setUpMachine(zhost::Machine{});
  zhost::Device device;
  std::string error;
  if (!device.open(driver, zhost::DeviceOptions{}, &error)) {
    zhost::addDriverHint(&error, "\n");
    std::fprintf(stderr, "scene: %s\n", error.c_str());
    return 1;
  }
  zhost::Scene scene;
  zhost::builtinScene(&scene);
  if (!zhost::prepareScene(device, scene, zhost::MaterialOverrides{}, &error)) {
    std::fprintf(stderr, "scene: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& warning : scene.warnings)
    std::fprintf(stderr, "scene: warning: %s\n", warning.c_str());
  zhost::Window window(640, 480);
  zhost::Raster raster(device, 640, 480);
  if (!window.ok() || !raster.ok()) {
    std::fprintf(stderr, "scene: the driver could not create a 640 x 480 raster\n");
    return 1;
  }
  zhost::FrameCounts counts;
  if (!zhost::showScene(device, raster, scene, window, &counts)) {
    std::fprintf(stderr, "scene: rasterShow could not copy the raster into the window\n");
    return 1;
  }
  // The folder is made, as the help says.
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  std::error_code ignored;
  if (output != "-" && !folder.empty()) std::filesystem::create_directories(folder, ignored);
  if (!zhost::savePng(zhost::windowPicture(window), output, &error)) {
    std::fprintf(stderr, "scene: %s\n", error.c_str());
    return 1;
  }
  // With the picture on standard output, the line goes to standard error.
  std::fprintf(output == "-" ? stderr : stdout,
               "wrote %s (640 x 480, %lld triangles in %lld primitives)\n", output.c_str(),
               static_cast<long long>(counts.triangles), static_cast<long long>(counts.primitives));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output = "out/scene.png";
  std::string driver;
  zhost::CommandLine line(
      "scene", "scene [options]",
      "Opens the \"MSWindows\" device of the driver on a simulated 640 x 480 display,\n"
      "renders the built-in scene (textured floor and ball, flat and smooth objects,\n"
      "a two-sided ribbon, a screen-door pane, a wireframe, a polyline and points),\n"
      "shows it in a simulated window and saves the window.");
  line.value("-o,--out,--output", "PATH.png", "a PNG path", zhost::outputPath(&output, false),
             "the PNG to write (default out/scene.png; its folder is\n"
             "created; -: standard output)");
  zhost::addDriverPathOption(line, &driver);
  line.version("scene " ZADI_VERSION " (driver ZADI8Z20)");
  const int parsed = line.parse(argc, argv, stdout, stderr);
  if (parsed >= 0) return parsed;
  const int result = render(zhost::driverLibrary(driver, argv[0]), output);
  if (result != 0) return result;
  // With the raster destroyed and the device closed, nothing may be left.
  const int left = winsimLiveObjects(nullptr);
  if (left != 0) {
    std::fprintf(stderr, "scene: %d simulated objects were left after the device closed\n", left);
    return 1;
  }
  return 0;
}
