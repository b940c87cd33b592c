// What zadi-render is asked to do, read from its command line.
#ifndef ZADI_HOST_LIB_RENDER_OPTIONS_H
#define ZADI_HOST_LIB_RENDER_OPTIONS_H

#include <string>
#include <vector>

#include "host/lib/device.h"
#include "host/lib/frame.h"
#include "host/lib/machine.h"
#include "host/lib/scene.h"

namespace zhost {

struct RenderOptions {
  bool help = false;
  std::string scene = "builtin";  // or a model file
  std::vector<std::string> textureDirs;
  std::string out = "out/render.png";  // "%d" is the frame number
  std::string gallery;                 // a gallery PNG instead of the scene
  int width = 640;
  int height = 480;
  int frames = 1;
  int stretchWidth = 0;  // 0: no stretch
  int stretchHeight = 0;
  bool parallel = false;
  Machine machine;
  DeviceOptions device;
  DrawSettings draw;
  MaterialOverrides materials;
};

// false with a message for an argument it cannot take.
bool parseRenderOptions(int argc, char** argv, RenderOptions* options, std::string* error);
const char* renderUsage();

// The output path of frame `frame`: each "%d" replaced by its number.
std::string framePath(const std::string& pattern, int frame);

}  // namespace zhost

#endif
