/*
 * Declares the viewer's own options on top of the shared scene options, then parses everything in
 * one call. Values land directly in the caller's ViewOptions while the command line is read.
 * Declaring comes first and parsing last, because parsing can act only on options already added to
 * the line.
 */
#include "host/view/view_options.h"

#include "host/lib/command_line.h"

namespace zview {

int parseViewOptions(int argc, char** argv, ViewOptions* options, std::FILE* out, std::FILE* err) {
  zhost::CommandLine line("zadi-view", "zadi-view [options] [MODEL]",
                          "Shows a scene live in a window, drawn through the zadi driver on a\n"
                          "simulated Windows machine: the built-in scene, or MODEL.");
  zhost::addSceneOptions(line, &options->render);
  line.section("The window");
  // The lambdas below copy this pointer and write through it during parsing, so the caller's
  // ViewOptions must outlive the parse call.
  ViewOptions* o = options;
  line.flag("--spin", &o->spin, "turn the scene continuously");
  line.value(
      "--benchmark", "N", "a frame count",
      [o](const std::string& value, std::string* expected) {
        *expected = "expected a frame count from 1 to 1000000";
        // Zero is outside the range, so a benchmark count of 0 can only mean that the option was
        // not given.
        return zhost::parseInteger(value, 1, 1000000, &o->benchmark);
      },
      "draw N frames of an orbit shown in the window, then the\n"
      "same frames without showing them, and print both rates");
  line.value(
      "--script", "FILE", "a file",
      [o](const std::string& value, std::string* expected) {
        *expected = "expected a file";
        o->script = value;
        return !value.empty();
      },
      "take input steps from FILE instead of the user, one a\n"
      "line: drag left|middle|right DX DY, wheel N, key NAME\n"
      "(an SDL key name), resize W H, save PATH.png, wait MS");
  // Viewer::run tests the benchmark first, so with both given the script's steps would not be
  // carried out.
  line.excludes("--benchmark", "--script");
  line.version("zadi-view " ZADI_VERSION " (driver ZADI8Z20)");
  line.footer(
      "In the window: drag with the left button to turn and tilt, the right button\n"
      "or the wheel to zoom, the middle button to pan; F1 or ? lists the keys\n"
      "(shading, wireframe, points, textures, dithering, parallel camera, depth\n"
      "buffering, device, opacity), r resets the view, F12 saves a PNG, q or\n"
      "Escape quits.\n"
      "Exit status: 0 done, 1 the driver, the simulated machine or the display\n"
      "failed, 2 bad input (a usage error, a model, texture or script that cannot\n"
      "be used).");
  const int status = zhost::parseSceneCommandLine(line, argc, argv, options->render, out, err);
  if (status >= 0) return status;
  if (line.given("--stretch")) {
    std::fprintf(err,
                 "zadi-view: warning: --stretch does nothing: the raster is the window's size\n");
  }
  return -1;
}

}  // namespace zview
