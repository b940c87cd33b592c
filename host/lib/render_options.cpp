/*
 * Declares the renderer's command-line options, checks their values and turns output patterns into
 * file names. Each add function registers handlers that hold pointers into one RenderOptions, and
 * parsing later writes through them, so that object must outlive the CommandLine's use.
 * parseRenderOptions registers everything and then calls parseSceneCommandLine, which parses,
 * answers --list-formats and warns about options without effect. A result of -1 means go on and
 * render; any other is the exit status. outputPath accepts just those frame patterns that
 * framePath can expand.
 */
#include "host/lib/render_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/lib/model_formats.h"

namespace zhost {

namespace {

using Take = CommandLine::Take;

bool number(const std::string& text, double low, double high, float* out) {
  // strtod would skip leading blanks and would take an empty text as 0 with nothing left over, so
  // both are refused here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The range test is written as a negated conjunction so that "nan", which strtod accepts, fails
  // it too. Trailing characters, as in "20deg", are refused by the test on `end`.
  if (*end != '\0' || !(value >= low && value <= high)) return false;
  *out = static_cast<float>(value);
  return true;
}

// Takes a number from `low` to `high` into `target`; `expected` is what a
// value it refuses should have been.
CommandLine::Take numberFrom(double low, double high, const std::string& expected, float* target) {
  // Captures by copy: the handler runs after this function has returned, so it needs its own copy
  // of the message, while `target` stays a pointer to the caller's field.
  return [=](const std::string& value, std::string* said) {
    *said = expected;
    return number(value, low, high, target);
  };
}

// "WxH" with both sides 1 to `largest`.
bool size(const std::string& text, int largest, int* width, int* height) {
  // Splits at the first 'x'. In "640x480x2" the second part is "480x2", which parseInteger
  // refuses. The width is stored before the height is checked, so after a false result *width may
  // already have changed.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return parseInteger(text.substr(0, x), 1, largest, width) &&
         parseInteger(text.substr(x + 1), 1, largest, height);
}

// Takes "WxH", each side 1 to 4096.
CommandLine::Take sizeInto(int* width, int* height) {
  return [=](const std::string& value, std::string* expected) {
    *expected = "expected WxH, each 1 to 4096";
    return size(value, 4096, width, height);
  };
}

// "R,G,B" (each 0 to 255) or "#RRGGBB".
bool colour(const std::string& text, Rgb* out) {
  int c[3] = {0, 0, 0};
  // Exactly seven characters are needed, so the short form "#F80" goes to the comma branch and is
  // refused there. "#FF8000" gives 255, 128 and 0.
  if (text.size() == 7 && text[0] == '#') {
    for (int i = 0; i < 3; ++i) {
      const std::string pair = text.substr(1 + 2 * i, 2);
      // Both characters are tested because strtol alone would also accept a sign or a blank, as in
      // "+F".
      if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
          !std::isxdigit(static_cast<unsigned char>(pair[1])))
        return false;
      c[i] = static_cast<int>(std::strtol(pair.c_str(), nullptr, 16));
    }
  } else {
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
      // The last channel takes all the remaining text, so a fourth value, as in "1,2,3,4", reaches
      // parseInteger as "3,4" and is refused. A missing comma gives npos and is refused as well.
      const size_t end = i < 2 ? text.find(',', at) : text.size();
      if (end == std::string::npos || !parseInteger(text.substr(at, end - at), 0, 255, &c[i]))
        return false;
      at = end + 1;
    }
  }
  // Stored only once all three channels have passed, so a refused text leaves the colour as it
  // was.
  out->r = c[0] / 255.0f;
  out->g = c[1] / 255.0f;
  out->b = c[2] / 255.0f;
  return true;
}

// One of `names`, handing its index to `set`.
Take choice(std::vector<std::string> names, std::function<void(size_t)> set) {
  // The index passed to `set` is the name's position in the list, so handlers that look it up in
  // an array of their own must keep that array in the same order.
  return [names, set](const std::string& value, std::string* expected) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (value == names[i]) {
        set(i);
        return true;
      }
    }
    *expected = "expected ";
    // Joins the names as a sentence would: three become "expected nt, 95 or win32s", two become
    // "expected gdi or wing".
    for (size_t i = 0; i < names.size(); ++i) {
      *expected += names[i];
      if (i + 2 < names.size()) *expected += ", ";
      if (i + 2 == names.size()) *expected += " or ";
    }
    return false;
  };
}

// A frame number in a path: "%d", or "%0Nd" zero-padded to N (1 to 9)
// digits. Gives the sequence's length and the width, or 0 for neither.
size_t frameSequence(const std::string& pattern, size_t at, int* width) {
  // `at` must be the index of a '%': the padded form below does not check that character again,
  // and the callers test it first.
  if (pattern.compare(at, 2, "%d") == 0) {
    *width = 0;
    return 2;
  }
  // The length test comes first so that a '%' near the end is not read past. "%04d" gives width 4
  // and length 4, while "%4d", "%00d" and "%012d" match neither form.
  if (at + 3 < pattern.size() && pattern[at + 1] == '0' && pattern[at + 2] >= '1' &&
      pattern[at + 2] <= '9' && pattern[at + 3] == 'd') {
    *width = pattern[at + 2] - '0';
    return 4;
  }
  return 0;
}

// A frame number is the only % sequence an output path may hold.
bool validPattern(const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    int width = 0;
    const size_t length = frameSequence(pattern, i, &width);
    if (length == 0) return false;
    // Moves to the last character of the sequence; the loop's own step then passes it. "%%" is not
    // an escape here and is refused.
    i += length - 1;
  }
  return true;
}

bool endsInPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast. Lower-casing lets "A.PNG" pass.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

void addModelOptions(CommandLine& line, RenderOptions* o) {
  // One handler serves both the positional MODEL and --scene, so the two write the same field and
  // accept the same values.
  const Take model = [o](const std::string& value, std::string* expected) {
    if (value.empty()) {
      *expected = "expected builtin or a model file";
      return false;
    }
    o->scene = value;
    return true;
  };
  line.positional("MODEL", model,
                  "a model file (OBJ, 3DS, PLY, STL, glTF and each\n"
                  "format of --list-formats), or builtin (default)");
  line.value("--scene", "builtin|PATH", "builtin or a model file", model, "the same as MODEL");
  // Without this, giving both forms would let one silently overwrite the other.
  line.excludes("--scene", "MODEL");
  line.repeatable(
      "--texture-dir", "DIR", "a folder",
      [o](const std::string& value, std::string*) {
        o->textureDirs.push_back(value);
        return true;
      },
      "also look for a model's textures here (repeatable)");
  line.value(
      "--texture", "FILE", "a picture file",
      [o](const std::string& value, std::string* expected) {
        *expected = "expected a picture file";
        if (value.empty()) return false;
        o->textureFile = value;
        return true;
      },
      "this picture on every textured surface of the model,\n"
      "instead of the textures it names");
  line.flag("--list-formats", &o->listFormats, "list the model formats assimp reads, and exit");
  line.value("--size", "WxH", "WxH", sizeInto(&o->width, &o->height),
             "raster size (default 640x480)");
  line.value(
      "--background", "R,G,B|#RRGGBB", "a colour",
      [o](const std::string& value, std::string* expected) {
        *expected = "expected R,G,B (each 0 to 255) or #RRGGBB";
        // The assignment records whether a colour was accepted and returns the same result, so
        // `backgroundGiven` becomes true only together with a stored colour.
        return o->backgroundGiven = colour(value, &o->background);
      },
      "the clear colour, instead of the scene's");
}

void addMachineOptions(CommandLine& line, RenderOptions* o) {
  line.section("The simulated machine");
  line.value("--display", "8|15|16|24|32", "8, 15, 16, 24 or 32",
             choice({"8", "15", "16", "24", "32"},
                    [o](size_t i) {
                      // Must stay in the order of the names passed to choice: "16" is index 2 and
                      // so picks bits[2].
                      const int bits[] = {8, 15, 16, 24, 32};
                      o->machine.displayBits = bits[i];
                    }),
             "display bits per pixel (default 8)");
  line.flag(
      "--no-palette", [o] { o->machine.paletteDisplay = false; },
      "the display is not a palette device");
  line.value("--os", "nt|95|win32s", "nt, 95 or win32s",
             choice({"nt", "95", "win32s"},
                    [o](size_t i) {
                      // Also indexed by position in the name list, so a version added to one list
                      // has to be added at the same place in the other.
                      const WindowsVersion versions[] = {
                          WindowsVersion::NT, WindowsVersion::Windows95, WindowsVersion::Win32s};
                      o->machine.version = versions[i];
                    }),
             "the Windows version (default nt)");
  line.flag(
      "--no-wing", [o] { o->machine.winG = false; }, "wing32.dll is not installed");
}

void addDriverOptions(CommandLine& line, RenderOptions* o) {
  line.section("The driver, its options and controls");
  addDriverPathOption(line, &o->driver);
  line.value("--device", "gdi|wing", "gdi or wing",
             choice({"gdi", "wing"},
                    [o](size_t i) { o->device.name = i == 0 ? "MSWindows" : "MSWindowsWinG"; }),
             "the \"MSWindows\" (default) or \"MSWindowsWinG\" device");
  line.flag("--gamma", &o->device.gamma, "gamma 2.2");
  line.flag("--force-dib", &o->device.forceMemoryDib, "rasters in a memory DIB");
  line.value("--depth-request", "8|16", "8 or 16",
             choice({"8", "16"}, [o](size_t i) { o->device.requestDepth = i == 0 ? 8 : 16; }),
             "ask for 8-bit rasters (8) or 16-bit ones (16, which\n"
             "this driver does not draw: the open then fails); on a\n"
             "true-colour display 8 is asked for by itself");
  line.value("--stretch", "WxH", "WxH", sizeInto(&o->stretchWidth, &o->stretchHeight),
             "show the raster stretched to that size");
  line.flag(
      "--no-depth", [o] { o->device.depthBuffer = false; }, "depth buffering off");
}

void addRenderingOptions(CommandLine& line, RenderOptions* o) {
  line.section("Rendering");
  line.value("--shading", "flat|smooth", "flat or smooth",
             choice({"flat", "smooth"},
                    [o](size_t i) {
                      o->draw.shading = i == 0 ? Shading::Flat : Shading::Smooth;
                      // Set for either choice, so that a shading named on the command line can be
                      // told from the one `draw` starts with.
                      o->draw.forceShading = true;
                    }),
             "one shading for every surface");
  line.flag(
      "--wireframe", [o] { o->draw.style = DrawSettings::Style::Wireframe; },
      "outlines instead of filled polygons");
  line.flag(
      "--points", [o] { o->draw.style = DrawSettings::Style::Points; }, "vertices only");
  // Both flags write `draw.style`, which holds a single value, so they cannot be combined.
  line.excludes("--wireframe", "--points");
  line.flag(
      "--no-textures", [o] { o->materials.textures = false; }, "surfaces untextured");
  line.flag("--linear-textures", &o->materials.linearTextures,
            "affine texturing instead of perspective-correct");
  line.flag("--dither-textures", &o->materials.ditheredTextures,
            "dithered texel sampling: opaque unlit and flat-lit\n"
            "textures only (smooth-lit and screen-door ones have\n"
            "no dithered form; with --shading flat it shows)");
  line.value("--opacity", "N", "a number from 0 to 1",
             numberFrom(0.0, 1.0, "expected a number from 0 to 1", &o->materials.opacity),
             "every surface at opacity N (0 to 1; below 1: screen\n"
             "door)");
}

// How the scene is seen: the camera and its framing of the model.
void addCameraOptions(CommandLine& line, RenderOptions* o) {
  line.section("Camera");
  line.flag("--parallel", &o->parallel, "a parallel camera instead of a perspective one");
  line.value(
      "--up", "+x|-x|+y|-y|+z|-z", "an axis",
      [o](const std::string& value, std::string* expected) {
        *expected = "expected +x, -x, +y, -y, +z or -z";
        return parseUpAxis(value, &o->view.up);
      },
      "the model's axis drawn upward, which the orbit turns\n"
      "about (default +y; CAD and game models often +z)");
  line.value("--azimuth", "DEG", "degrees",
             numberFrom(-360.0, 360.0, "expected degrees from -360 to 360", &o->view.azimuth),
             "turn the eye about the up axis toward the model's\n"
             "right (default 0: the front)");
  line.value("--elevation", "DEG", "degrees",
             numberFrom(-90.0, 90.0, "expected degrees from -90 to 90", &o->view.elevation),
             "raise the eye above the level (default 20)");
  // The lower bound of 0.01 keeps zero and negative factors out.
  line.value("--zoom", "F", "a factor",
             numberFrom(0.01, 100.0, "expected a factor from 0.01 to 100", &o->view.zoom),
             "come closer by F (below 1: farther); the model is\n"
             "otherwise fitted to the picture with a margin");
}

}  // namespace

bool parseInteger(const std::string& text, long low, long high, int* out) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  // strtol reports an out-of-range number only through errno and never resets it, so an earlier
  // error would make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Base 10 makes "0x10" stop at the 'x' and fail, and reads "010" as 10. `low` and `high` must
  // themselves fit an int, because the range test is what keeps the conversion below from losing
  // bits.
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

CommandLine::Take outputPath(std::string* target, bool numbersAllowed) {
  return [target, numbersAllowed](const std::string& value, std::string* expected) {
    // Taken before the other checks because "-" has no .png ending and would be refused by them.
    if (value == "-") {
      *target = value;
      return true;
    }
    // With numbers allowed, "out/%04d.png" passes and "50%.png" does not; without them any '%' is
    // refused. `target` is written only when every check has passed, so a refused path leaves the
    // default in place.
    if (!validPattern(value) || (!numbersAllowed && value.find('%') != std::string::npos)) {
      *expected = numbersAllowed ? "the only % sequence a path may hold is %d (or %0Nd)"
                                 : "a path here may hold no % sequence";
      return false;
    }
    if (!endsInPng(value)) {
      *expected = "only PNG is written: the name must end in .png (or be -)";
      return false;
    }
    *target = value;
    return true;
  };
}

void addDriverPathOption(CommandLine& line, std::string* target) {
  line.value(
      "--driver", "PATH", "the driver library",
      [target](const std::string& value, std::string*) {
        *target = value;
        return true;
      },
      "the driver library (default: $ZADI_DRIVER, else\n"
      "../lib/libZADI8Z20.so beside this program)");
}

void addSceneOptions(CommandLine& line, RenderOptions* options) {
  addModelOptions(line, options);
  addMachineOptions(line, options);
  addDriverOptions(line, options);
  addRenderingOptions(line, options);
  addCameraOptions(line, options);
}

// The gallery's exclusions name options that addSceneOptions registers, so renaming one there
// means changing the list here too. Only --out takes a frame number; --gallery is passed false and
// so refuses any '%'.
void addOutputOptions(CommandLine& line, RenderOptions* o) {
  line.section("Output");
  line.value("-o,--out,--output", "PATH.png", "a PNG path", outputPath(&o->out, true),
             "the picture to write (default out/render.png); -:\n"
             "to standard output, the summary to standard error;\n"
             "with "
             "several frames, %d in PATH becomes the frame\n"
             "number, %04d the number in 4 digits (0007)");
  line.value(
      "--frames", "N", "a count",
      [o](const std::string& value, std::string* expected) {
        *expected = "expected 1 to 100000";
        return parseInteger(value, 1, 100000, &o->frames);
      },
      "render N frames, the camera orbiting once\n"
      "(default 1)");
  line.value("--gallery", "PATH.png", "a PNG path", outputPath(&o->gallery, false),
             "a labelled tile per triangle handler and drawing\n"
             "operation instead of the scene");
  // The gallery lays out tiles of its own: what shapes the scene's picture
  // would do nothing.
  for (const char* other :
       {"MODEL", "--scene", "--texture-dir", "--size", "--background", "--stretch", "--shading",
        "--wireframe", "--points", "--linear-textures", "--dither-textures", "--opacity",
        "--texture", "--up", "--azimuth", "--elevation", "--zoom", "--out", "--frames"})
    line.excludes("--gallery", other);
  line.flag("-q,--quiet", &o->quiet, "no summary and no progress: only warnings and errors");
  line.flag("-v,--verbose", &o->verbose,
            "also the driver loaded, its devices and every file\n"
            "written");
  line.excludes("--quiet", "--verbose");
}

int parseSceneCommandLine(CommandLine& line, int argc, char** argv, const RenderOptions& options,
                          std::FILE* out, std::FILE* err) {
  // `options` has to be the same object the handlers write into: it is read only after this call,
  // when the parsed values have arrived.
  const int status = line.parse(argc, argv, out, err);
  if (status >= 0) return status;
  // Answered before the checks below, so a request for the list prints no warnings about the other
  // options.
  if (options.listFormats) {
    std::fputs(modelFormats().c_str(), out);
    return 0;
  }
  const char* program = line.program().c_str();
  for (const std::string& dir : options.textureDirs) {
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    // A bad folder brings only a warning, and the run goes on.
    if (!std::filesystem::is_directory(dir, error))
      std::fprintf(err, "%s: warning: --texture-dir %s: no such folder\n", program, dir.c_str());
  }
  if (!options.textureDirs.empty() && options.scene == "builtin")
    std::fprintf(err, "%s: warning: --texture-dir does nothing for the built-in scene\n", program);
  if (options.scene == "builtin") {
    // The built-in scene keeps its own camera and lights.
    for (const char* flag : {"--texture", "--up", "--azimuth", "--elevation"}) {
      // Asks whether the option was typed, which its value cannot tell: "--azimuth 0" stores the
      // same number as the default.
      if (line.given(flag))
        std::fprintf(err, "%s: warning: %s does nothing for the built-in scene\n", program, flag);
    }
  }
  if (!options.materials.textures) {
    for (const char* flag : {"--linear-textures", "--dither-textures"}) {
      if (line.given(flag))
        std::fprintf(err, "%s: warning: %s does nothing with --no-textures\n", program, flag);
    }
  }
  return -1;
}

int parseRenderOptions(int argc, char** argv, RenderOptions* options, std::FILE* out,
                       std::FILE* err) {
  CommandLine line("zadi-render", "zadi-render [options] [MODEL]",
                   "Renders a scene through the zadi driver on a simulated Windows machine\n"
                   "and saves what the window shows as a PNG.");
  addSceneOptions(line, options);
  addOutputOptions(line, options);
  // ZADI_VERSION must be a macro that expands to a string literal, since it is joined to its
  // neighbours at compile time.
  line.version("zadi-render " ZADI_VERSION " (driver ZADI8Z20)");
  line.footer(
      "Given twice, an option keeps its last value (--texture-dir adds each folder).\n"
      "Exit status: 0 done, 1 the driver or the simulated machine failed, 2 bad input\n"
      "(a usage error, or a model, texture or output path that cannot be used).\n"
      "A model import that crashes the importer, or has not ended after 120 s, is\n"
      "bad input too; the environment variable ZADI_IMPORT_SECONDS sets another\n"
      "bound in seconds.");
  return parseSceneCommandLine(line, argc, argv, *options, out, err);
}

// Replaces each frame sequence and copies everything else: "out/%04d.png" with frame 7 becomes
// "out/0007.png". A path without a sequence, "-" included, comes back unchanged.
std::string framePath(const std::string& pattern, int frame) {
  std::string path;
  for (size_t i = 0; i < pattern.size(); ++i) {
    int width = 0;
    // frameSequence is called only at a '%', as it requires; a '%' that starts no sequence gives 0
    // and is copied like any other character.
    const size_t length = pattern[i] == '%' ? frameSequence(pattern, i, &width) : 0;
    if (length == 0) {
      path += pattern[i];
      continue;
    }
    std::string number = std::to_string(frame);
    // The width is a minimum: 12345 under "%04d" keeps all five digits. The comparison also keeps
    // the unsigned subtraction below from wrapping.
    if (number.size() < static_cast<size_t>(width))
      number.insert(0, static_cast<size_t>(width) - number.size(), '0');
    path += number;
    i += length - 1;
  }
  return path;
}

// When this is false, framePath gives the same name for every frame, so several frames could not
// be kept apart by their paths.
bool numberedPath(const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    int width = 0;
    if (pattern[i] == '%' && frameSequence(pattern, i, &width) != 0) return true;
  }
  return false;
}

}  // namespace zhost
