/*
 * Turns the command line into a RenderOptions in one left-to-right pass, and expands frame numbers
 * in output paths. Each option that takes a value first checks that one follows, then validates it
 * with a small parser, stores it and steps over it. The first argument that fails ends the pass
 * with a message, and whatever was stored before it stays in the options. Repeating an option
 * replaces its earlier value, except for texture folders, which add up.
 */
#include "host/lib/render_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zhost {

namespace {

// Takes the whole text as a decimal number from low to high. Text such as "12px" is refused
// because parsing stops at the p, and out is written only on success.
bool integer(const char* text, long low, long high, int* out) {
  if (!text || !*text) return false;
  // strtol reports overflow only through errno and never clears it, so an old error has to be
  // wiped first.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// Like integer, it wants the whole text used up and leaves out alone on failure. Infinities fall
// outside the range and so are refused.
bool number(const char* text, double low, double high, float* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // The range test is written as a negation because comparisons with NaN are false, so the text
  // "nan" is refused too.
  if (*end != '\0' || !(value >= low && value <= high)) return false;
  *out = static_cast<float>(value);
  return true;
}

// "WxH" with both sides 1 to `largest`.
bool size(const char* text, int largest, int* width, int* height) {
  if (!text) return false;
  const char* x = std::strchr(text, 'x');
  if (!x) return false;
  // The text splits at the first x: "640x480" gives "640" and "480". A missing side, as in "640x",
  // reaches integer as empty text and is refused. The width is stored before the height is
  // checked, so "640x0" returns false with width already changed.
  const std::string w(text, x);
  return integer(w.c_str(), 1, largest, width) && integer(x + 1, 1, largest, height);
}

// The only % sequence a frame pattern may hold is "%d".
bool validPattern(const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    // A % at the very end, or one followed by another character, is refused. This includes "%%d",
    // where the second % is not a d.
    if (i + 1 >= pattern.size() || pattern[i + 1] != 'd') return false;
    // Steps over the d as well, so the loop goes on after the whole sequence.
    ++i;
  }
  return true;
}

}  // namespace

// The text contains a bare %d, so it must be printed as data and not passed as a printf format.
const char* renderUsage() {
  return "usage: zadi-render [options]\n"
         "Renders a scene through the zadi driver (../lib/libZADI8Z20.so beside this\n"
         "program) on a simulated Windows machine, and saves what the window shows.\n"
         "\n"
         "  --scene builtin|PATH   the built-in scene (default) or a model file (OBJ, 3DS,\n"
         "                         PLY, STL, glTF and the other formats assimp reads)\n"
         "  --texture-dir DIR      also look for a model's textures here (repeatable)\n"
         "  --out PATH.png         the picture to write (default out/render.png); with\n"
         "                         several frames, %d in PATH becomes the frame number\n"
         "  --size WxH             raster size (default 640x480)\n"
         "  --frames N             render N frames, the camera orbiting once (default 1)\n"
         "  --gallery PATH.png     a labelled tile per triangle handler and drawing\n"
         "                         operation instead of the scene\n"
         "The simulated machine:\n"
         "  --device gdi|wing      the \"MSWindows\" or the \"MSWindowsWinG\" device\n"
         "  --display 8|15|16|24|32  display bits per pixel (default 8)\n"
         "  --no-palette           the display is not a palette device\n"
         "  --os nt|95|win32s      the Windows version (default nt)\n"
         "  --no-wing              wing32.dll is not installed\n"
         "Driver options and controls:\n"
         "  --gamma                gamma 2.2\n"
         "  --force-dib            rasters in a memory DIB\n"
         "  --depth-request 8|16   assume that display depth\n"
         "  --stretch WxH          show the raster stretched to that size\n"
         "  --no-depth             depth buffering off\n"
         "Rendering:\n"
         "  --shading flat|smooth  one shading for every surface\n"
         "  --wireframe            outlines instead of filled polygons\n"
         "  --points               vertices only\n"
         "  --parallel             a parallel camera instead of a perspective one\n"
         "  --no-textures          surfaces untextured\n"
         "  --linear-textures      affine texturing instead of perspective-correct\n"
         "  --dither-textures      dithered texel sampling\n"
         "  --opacity N            every surface at opacity N (0 to 1; below 1: screen door)\n"
         "  --help                 this text\n";
}

bool parseRenderOptions(int argc, char** argv, RenderOptions* options, std::string* error) {
  RenderOptions& o = *options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Null for the last argument. For an option without a value this is simply the next option,
    // and it is ignored.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto needs = [&](const char* what) {
      if (!value) *error = a + " needs " + what;
      return value != nullptr;
    };
    // This joins value into the message, so it may be called only after needs has succeeded; value
    // is null otherwise. It returns false so that a caller can report and leave in one statement.
    auto bad = [&](const char* what) {
      *error = a + " " + value + ": " + what;
      return false;
    };
    // Parsing goes on after a request for help, so a bad argument later on still makes the call
    // fail.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (!needs("builtin or a model file")) return false;
      o.scene = value;
      ++i;
    } else if (a == "--texture-dir") {
      if (!needs("a folder")) return false;
      o.textureDirs.push_back(value);
      ++i;
    } else if (a == "--out" || a == "--gallery") {
      if (!needs("a PNG path")) return false;
      // Checked here so that framePath can replace each %d without meeting any other sequence. The
      // gallery path passes the same test, although runRender uses it as it stands.
      if (!validPattern(value)) return bad("the only % sequence a path may hold is %d");
      (a == "--out" ? o.out : o.gallery) = value;
      ++i;
    } else if (a == "--size") {
      if (!needs("WxH")) return false;
      if (!size(value, 4096, &o.width, &o.height)) return bad("expected WxH, each 1 to 4096");
      ++i;
    } else if (a == "--frames") {
      if (!needs("a count")) return false;
      if (!integer(value, 1, 100000, &o.frames)) return bad("expected 1 to 100000");
      ++i;
    } else if (a == "--device") {
      if (!needs("gdi or wing")) return false;
      const std::string v = value;
      if (v == "gdi")
        o.device.name = "MSWindows";
      else if (v == "wing")
        o.device.name = "MSWindowsWinG";
      else
        return bad("expected gdi or wing");
      ++i;
    } else if (a == "--display") {
      if (!needs("8, 15, 16, 24 or 32")) return false;
      int bits = 0;
      // The range alone would let 9 or 20 through, so the exact depths are compared afterwards.
      // The local variable keeps a refused number out of the machine settings.
      if (!integer(value, 8, 32, &bits) ||
          (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)) {
        return bad("expected 8, 15, 16, 24 or 32");
      }
      o.machine.displayBits = bits;
      ++i;
    } else if (a == "--no-palette") {
      o.machine.paletteDisplay = false;
    } else if (a == "--os") {
      if (!needs("nt, 95 or win32s")) return false;
      const std::string v = value;
      if (v == "nt")
        o.machine.version = WindowsVersion::NT;
      else if (v == "95")
        o.machine.version = WindowsVersion::Windows95;
      else if (v == "win32s")
        o.machine.version = WindowsVersion::Win32s;
      else
        return bad("expected nt, 95 or win32s");
      ++i;
    } else if (a == "--no-wing") {
      o.machine.winG = false;
    } else if (a == "--gamma") {
      o.device.gamma = true;
    } else if (a == "--force-dib") {
      o.device.forceMemoryDib = true;
    } else if (a == "--depth-request") {
      if (!needs("8 or 16")) return false;
      int depth = 0;
      // As with the display depth, 12 lies in the range and is still refused.
      if (!integer(value, 8, 16, &depth) || (depth != 8 && depth != 16))
        return bad("expected 8 or 16");
      o.device.requestDepth = depth;
      ++i;
    } else if (a == "--stretch") {
      if (!needs("WxH")) return false;
      // Both sides are at least 1 once accepted, which lets runRender treat a width of 0 as no
      // stretch requested.
      if (!size(value, 4096, &o.stretchWidth, &o.stretchHeight))
        return bad("expected WxH, each 1 to 4096");
      ++i;
    } else if (a == "--no-depth") {
      o.device.depthBuffer = false;
    } else if (a == "--shading") {
      if (!needs("flat or smooth")) return false;
      const std::string v = value;
      if (v == "flat")
        o.draw.shading = Shading::Flat;
      else if (v == "smooth")
        o.draw.shading = Shading::Smooth;
      else
        return bad("expected flat or smooth");
      o.draw.forceShading = true;
      ++i;
    } else if (a == "--wireframe") {
      o.draw.style = DrawSettings::Style::Wireframe;
    } else if (a == "--points") {
      o.draw.style = DrawSettings::Style::Points;
    } else if (a == "--parallel") {
      o.parallel = true;
    } else if (a == "--no-textures") {
      o.materials.textures = false;
    } else if (a == "--linear-textures") {
      o.materials.linearTextures = true;
    } else if (a == "--dither-textures") {
      o.materials.ditheredTextures = true;
    } else if (a == "--opacity") {
      if (!needs("a number from 0 to 1")) return false;
      // An accepted opacity is 0 or more, so it differs from the default of -1 and prepareScene
      // applies it to the materials. Zero therefore counts as a real override.
      if (!number(value, 0.0, 1.0, &o.materials.opacity))
        return bad("expected a number from 0 to 1");
      ++i;
    } else {
      *error = "unknown argument " + a;
      return false;
    }
  }
  return true;
}

std::string framePath(const std::string& pattern, int frame) {
  std::string path;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
      path += std::to_string(frame);
      ++i;
    } else {
      path += pattern[i];
    }
  }
  return path;
}

}  // namespace zhost
