#include "host/view/view_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zview {

namespace {

// zadi-render's options that have no meaning in a live window.
const char* const kNotLive[] = {"--out", "--frames", "--gallery", "--stretch"};

}  // namespace

std::string viewUsage() {
  std::string usage = zhost::renderUsage();
  // zadi-render's text less its first lines, which describe its output.
  const size_t machine = usage.find("The simulated machine:");
  const std::string shared = machine == std::string::npos ? usage : usage.substr(machine);
  return "usage: zadi-view [MODEL] [options]\n"
         "Shows a scene live in a window, drawn through the zadi driver\n"
         "(../lib/libZADI8Z20.so beside this program) on a simulated Windows machine:\n"
         "the built-in scene, or MODEL (any file assimp reads; same as --scene MODEL).\n"
         "\n"
         "  --scene builtin|PATH   the built-in scene (default) or a model file\n"
         "  --texture-dir DIR      also look for a model's textures here (repeatable)\n"
         "  --size WxH             the window's first size (default 640x480)\n"
         "  --spin                 turn the scene continuously\n"
         "  --benchmark N          draw N frames of an orbit through the window, then the\n"
         "                         same without showing them, and print both rates\n"
         "  --script FILE          read input from FILE instead of the user, one step a\n"
         "                         line: drag left|middle|right DX DY, wheel N, key NAME\n"
         "                         (an SDL key name), resize W H, save PATH.png, wait MS\n"
         "In the window: drag to turn (left button), zoom (right) or pan (middle), the\n"
         "wheel zooms, F1 or ? lists the keys, q or Escape quits.\n" +
         shared;
}

bool parseViewOptions(int argc, char** argv, ViewOptions* options, std::string* error) {
  ViewOptions& o = *options;
  // The viewer's own options come out; the rest go to zadi-render's parser.
  std::vector<char*> shared = {argv[0]};
  std::string scene = "--scene";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (i == 1 && !a.empty() && a[0] != '-') {
      shared.push_back(&scene[0]);
      shared.push_back(argv[i]);
      continue;
    }
    for (const char* name : kNotLive) {
      if (a == name) {
        *error = a + " is not a zadi-view option (zadi-render writes pictures)";
        return false;
      }
    }
    if (a == "--spin") {
      o.spin = true;
    } else if (a == "--benchmark") {
      errno = 0;
      char* end = nullptr;
      const long n = value ? std::strtol(value, &end, 10) : 0;
      if (!value || !*value || errno != 0 || *end != '\0' || n < 1 || n > 1000000) {
        *error = a + (value ? std::string(" ") + value : std::string()) +
                 ": expected a frame count from 1 to 1000000";
        return false;
      }
      o.benchmark = static_cast<int>(n);
      ++i;
    } else if (a == "--script") {
      if (!value) {
        *error = a + " needs a file";
        return false;
      }
      o.script = value;
      ++i;
    } else {
      shared.push_back(argv[i]);
    }
  }
  return zhost::parseRenderOptions(static_cast<int>(shared.size()), shared.data(), &o.render,
                                   error);
}

}  // namespace zview
