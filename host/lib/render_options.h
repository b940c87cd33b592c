// What our host programs are asked to do, read from their command lines.
// Every program on the library (zadi-render, zadi-view) takes the scene,
// machine, driver, rendering and camera options of addSceneOptions into the
// same RenderOptions; zadi-render adds its output options.
#ifndef ZADI_HOST_LIB_RENDER_OPTIONS_H
#define ZADI_HOST_LIB_RENDER_OPTIONS_H

#include <cstdio>
#include <string>
#include <vector>

#include "host/lib/command_line.h"
#include "host/lib/device.h"
#include "host/lib/frame.h"
#include "host/lib/machine.h"
#include "host/lib/scene.h"
#include "host/lib/view.h"

namespace zhost {

struct RenderOptions {
  // The scene and how it is drawn (addSceneOptions).
  std::string scene = "builtin";  // or a model file
  std::vector<std::string> textureDirs;
  std::string textureFile;  // not empty: this picture on every textured surface
  int width = 640;
  int height = 480;
  int stretchWidth = 0;  // 0: no stretch
  int stretchHeight = 0;
  bool parallel = false;
  // Up axis, azimuth, elevation and zoom; its projection is `parallel`.
  View view;
  bool backgroundGiven = false;  // the clear colour instead of the scene's
  Rgb background;
  std::string driver;  // the driver library; empty: $ZADI_DRIVER or beside the program
  bool listFormats = false;
  Machine machine;
  DeviceOptions device;
  DrawSettings draw;
  MaterialOverrides materials;

  // zadi-render's output (addOutputOptions).
  std::string out = "out/render.png";  // "-": standard output; %d or %0Nd: the frame number
  std::string gallery;                 // a gallery PNG instead of the scene
  int frames = 1;
  bool quiet = false;    // no summary, no progress
  bool verbose = false;  // also the driver, its devices, and every file written
};

// A whole decimal number from `low` to `high` and nothing else (no white
// space either side) into `out`; false leaves `out` alone.
bool parseInteger(const std::string& text, long low, long high, int* out);

// The options every program on the library takes, bound to `options`: the
// model (positional or --scene) and its textures, the simulated machine,
// the driver and its options, rendering and the camera.
void addSceneOptions(CommandLine& line, RenderOptions* options);
// zadi-render's own: --out, --frames, --gallery, --quiet, --verbose.
void addOutputOptions(CommandLine& line, RenderOptions* options);

// Parses with `line`, then answers --list-formats and prints a warning for
// each scene option that does nothing as given. -1: go on; otherwise the
// exit status (0 after --help, --version or --list-formats; 2 after a
// usage error).
int parseSceneCommandLine(CommandLine& line, int argc, char** argv, const RenderOptions& options,
                          std::FILE* out, std::FILE* err);

// zadi-render's whole command line, as parseSceneCommandLine.
int parseRenderOptions(int argc, char** argv, RenderOptions* options, std::FILE* out,
                       std::FILE* err);

// --driver PATH into `target`, as every program takes it.
void addDriverPathOption(CommandLine& line, std::string* target);

// Takes an output path into `target`: "-" (standard output), or a name
// ending in .png whose only % sequences are frame numbers (none at all
// unless `numbersAllowed`).
CommandLine::Take outputPath(std::string* target, bool numbersAllowed);

// The output path of frame `frame`: each "%d" replaced by its number, each
// "%0Nd" by its number zero-padded to N digits.
std::string framePath(const std::string& pattern, int frame);
// Whether the pattern holds a frame number.
bool numberedPath(const std::string& pattern);

}  // namespace zhost

#endif
