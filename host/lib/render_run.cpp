/*
 * Draws a scene over one or more frames, or a gallery, through a device and writes the result as
 * PNG, with messages and a summary on the way. Control runs straight down runRender: output place,
 * machine, model, driver, prepareScene, window and raster, then a timed loop that draws, shows and
 * saves. The model is loaded before the driver is opened, so a bad one ends the run early with
 * status 2; failures from the opening of the driver on give 1. prepareScene settles the material
 * state that both the drawing and the dithering check read.
 */
#include "host/lib/render_run.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/lib/gallery.h"
#include "host/lib/import_bound.h"
#include "host/lib/model_import.h"
#include "host/lib/png_file.h"
#include "host/lib/raster.h"

namespace zhost {

namespace {

// Redraws the bar in place: \r goes back to the start of the line and the newline comes only with
// the last frame. Integer division fills the cells, so 7 of 20 frames give 7 * 30 / 20 = 10 of 30;
// a zero total shows a full bar instead of dividing by zero.
void progress(std::FILE* err, int done, int total) {
  constexpr int kWidth = 30;
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  std::fprintf(err, "\r[%s%s] %d/%d frames", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total);
  if (done == total) std::fprintf(err, "\n");
  std::fflush(err);
}

// 2345678 gives "2.35M" and 1200 gives "0.00M".
std::string millions(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fM", value / 1e6);
  return text;
}

// Whether dithered texel sampling reaches any surface: the driver has it
// for opaque textures drawn unlit or flat-lit only.
bool dithersAnyTexture(const Scene& scene, const DrawSettings& draw) {
  // Reads `textured` and `record`, which prepareScene settles, so this has to run after it. A
  // forced shading outranks the material's own.
  for (const Material& m : scene.materials) {
    const Shading shading = draw.forceShading ? draw.shading : m.shading;
    // An opacity of 255 rules out screen-door surfaces. A smooth-shaded material still counts if
    // its texture is unlit.
    if (m.textured && m.record.opacity == 255 && (shading == Shading::Flat || !m.litTexture))
      return true;
  }
  return false;
}

// Where the picture goes must be usable before any work is done: "-" is
// standard output (not a terminal), a file's folder must exist, except the
// default out/, which is made.
bool outputUsable(const std::string& path, std::string* error) {
  if (path == "-") {
    if (isatty(fileno(stdout))) {
      *error = "-o -: standard output is a terminal; redirect it to a file or a program";
      return false;
    }
    return true;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as a.png has no parent folder and goes to the current one.
  if (folder.empty()) return true;
  std::error_code error_code;
  // Only the folder out itself is made: out/a/b.png still needs out/a to exist. The error_code
  // overloads report failure without throwing; a failed creation shows up in the is_directory test
  // below.
  if (folder == "out" && !std::filesystem::exists(folder, error_code))
    std::filesystem::create_directory(folder, error_code);
  if (!std::filesystem::is_directory(folder, error_code)) {
    *error = "cannot write " + path + ": there is no folder " + folder.string();
    return false;
  }
  return true;
}

}  // namespace

bool loadScene(const RenderOptions& options, Scene* scene, std::string* error) {
  if (options.scene == "builtin") {
    builtinScene(scene);
  } else if (!importModel(options.scene, ImportOptions{options.textureDirs, options.textureFile},
                          scene, error)) {
    return false;
  }
  // prepareScene takes the projection it probes the driver with from this flag, so it must be set
  // by then.
  scene->camera.parallel = options.parallel;
  return true;
}

int runRender(const RenderOptions& options, const std::string& driverPath, std::FILE* out,
              std::FILE* err) {
  const std::string& target = options.gallery.empty() ? options.out : options.gallery;
  // With the picture on standard output, everything else goes to standard error.
  std::FILE* info = target == "-" ? err : out;
  std::string error;
  if (!outputUsable(target, &error)) {
    std::fprintf(err, "zadi-render: %s\n", error.c_str());
    return 2;
  }
  setUpMachine(options.machine);
  // The device outlives the scene: the scene's textures are the device's blocks.
  Device device;
  Scene scene;
  if (options.gallery.empty()) {
    double bound = 0;
    bool loaded = importBoundSeconds(&bound, &error);
    if (loaded) {
      ImportGuard guard(options.scene, bound, err);
      loaded = loadScene(options, &scene, &error);
      // Reached whether or not the load succeeded, and before any error is printed.
      guard.finished();
    }
    if (!loaded) {
      std::fprintf(err, "zadi-render: %s\n", error.c_str());
      return 2;
    }
  }
  // Printed ahead of the open, so the path is known even when opening fails.
  if (options.verbose) std::fprintf(info, "driver %s\n", driverPath.c_str());
  if (!device.open(driverPath, options.device, &error)) {
    addDriverHint(&error, "\n");
    std::fprintf(err, "zadi-render: %s\n", error.c_str());
    return 1;
  }
  if (options.verbose) {
    std::string names;
    for (const std::string& name : device.deviceNames())
      names += (names.empty() ? "\"" : ", \"") + name + "\"";
    std::fprintf(info, "devices %s\n", names.c_str());
  }
  // The gallery uses no scene: none was loaded above, and every path through this branch returns.
  if (!options.gallery.empty()) {
    if (!renderGallery(device, options, options.gallery, &error)) {
      std::fprintf(err, "zadi-render: %s\n", error.c_str());
      return 1;
    }
    if (!options.quiet)
      std::fprintf(info, "wrote %s\n",
                   target == "-" ? "the gallery to standard output" : target.c_str());
    return 0;
  }
  // Has to precede prepareScene, which hands the clear colour to the palette to be kept exact.
  if (options.backgroundGiven) scene.clear = options.background;
  if (!prepareScene(device, scene, options.materials, &error)) {
    std::fprintf(err, "zadi-render: %s\n", error.c_str());
    return 1;
  }
  if (options.materials.ditheredTextures && !dithersAnyTexture(scene, options.draw)) {
    scene.warnings.push_back(
        "--dither-textures changes nothing here: only opaque unlit or flat-lit textures have a "
        "dithered form, and smooth-lit or screen-door ones are drawn as they were (--shading "
        "flat shows it)");
  }
  // Whatever warnings the scene has gathered by now are printed even when `quiet` is set.
  for (const std::string& warning : scene.warnings) {
    std::fprintf(err, "zadi-render: warning: %s\n", warning.c_str());
  }
  const bool stretched = options.stretchWidth > 0;
  // The raster keeps the drawn size and the window takes the stretched one: with 640 x 480
  // stretched to 1280 x 960, drawing happens at the first size and the saved picture is the
  // window's.
  Window window(stretched ? options.stretchWidth : options.width,
                stretched ? options.stretchHeight : options.height);
  Raster raster(device, options.width, options.height);
  if (!window.ok() || !raster.ok()) {
    std::fprintf(err, "zadi-render: the driver could not create a %d x %d raster\n", options.width,
                 options.height);
    return 1;
  }
  if (stretched && !raster.setStretch(options.stretchWidth, options.stretchHeight)) {
    std::fprintf(err, "zadi-render: the driver refused to stretch the raster\n");
    return 1;
  }
  raster.setClearColour(scene.clear);
  Frame frame(device, raster);
  frame.setLighting(scene.lighting);
  DrawSettings settings = options.draw;
  // Taken from the device's options, so that drawing and device agree on the depth buffer whatever
  // `options.draw` holds.
  settings.depthBuffered = options.device.depthBuffer;
  frame.setSettings(settings);

  View view = options.view;
  view.parallel = options.parallel;
  const bool numbered = numberedPath(options.out);
  // Redrawing with \r only works on a terminal, and a single frame needs no bar.
  const bool bar = !options.quiet && options.frames > 1 && isatty(fileno(err));
  double seconds = 0;
  std::string first, last;
  for (int f = 0; f < options.frames; ++f) {
    const auto start = std::chrono::steady_clock::now();
    frame.setCamera(sceneCamera(scene, view, f, options.frames, options.width, options.height));
    frame.begin();
    drawScene(frame, scene);
    const bool shown = frame.show(window);
    // Only camera set-up, drawing and showing are timed; PNG writing falls outside and does not
    // lower the reported rates.
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!shown) {
      std::fprintf(err, "zadi-render: rasterShow could not copy the raster into the window\n");
      return 1;
    }
    // Without a number in the name the frames would overwrite one file, so only the last is saved.
    // With 12 frames, a%03d.png gives a000.png to a011.png, and `first` and `last` keep the ends
    // of that range.
    if (numbered || f + 1 == options.frames) {
      const std::string path = framePath(options.out, f);
      if (!savePng(windowPicture(window), path, &error)) {
        // Leaves the unfinished bar's line, so that the error starts on its own.
        if (bar) std::fprintf(err, "\n");
        std::fprintf(err, "zadi-render: %s\n", error.c_str());
        return 1;
      }
      if (first.empty()) first = path;
      last = path;
      if (options.verbose && numbered) std::fprintf(info, "wrote %s\n", path.c_str());
    }
    if (bar) progress(err, f + 1, options.frames);
  }
  if (options.quiet) return 0;
  const FrameCounts& counts = frame.counts();
  // The conversion to double comes first, as 640 * 480 * 10000 = 3072000000 would not fit a 32-bit
  // int. Pixels are counted at the drawn size, not the stretched one.
  const double pixels = double(options.width) * options.height * options.frames;
  const double fps = seconds > 0 ? options.frames / seconds : 0;
  std::fprintf(info, "device \"%s\", output mode %d (%s), %d-bit rasters%s\n",
               device.name().c_str(), device.outputMode(),
               Device::outputModeName(device.outputMode()), device.rasterDepth(),
               device.askedFor8() ? " (asked for with open option 1004 = 8: the display is "
                                    "true-colour)"
                                  : "");
  std::fprintf(info,
               "%d frame%s of %d x %d in %.3f s: %.1f frames/s, %s triangles/s, %s pixels/s\n",
               options.frames, options.frames == 1 ? "" : "s", options.width, options.height,
               seconds, fps, millions(seconds > 0 ? double(counts.triangles) / seconds : 0).c_str(),
               millions(seconds > 0 ? pixels / seconds : 0).c_str());
  std::fprintf(
      info,
      "%lld triangles in %lld primitives; %lld polygons clipped, %lld culled, %lld rejected\n",
      static_cast<long long>(counts.triangles), static_cast<long long>(counts.primitives),
      static_cast<long long>(counts.clipped), static_cast<long long>(counts.culled),
      static_cast<long long>(counts.rejected));
  // `first` equals `last` when one file was written, be it a single frame or an unnumbered name.
  if (last == "-")
    std::fprintf(info, "wrote the PNG to standard output\n");
  else if (first != last)
    std::fprintf(info, "wrote %d frames, %s to %s\n", options.frames, first.c_str(), last.c_str());
  else
    std::fprintf(info, "wrote %s\n", last.c_str());
  return 0;
}

}  // namespace zhost
