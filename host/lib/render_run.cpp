#include "host/lib/render_run.h"

#include <unistd.h>

#include <chrono>
#include <string>

#include "host/lib/gallery.h"
#include "host/lib/model_import.h"
#include "host/lib/raster.h"

namespace zhost {

namespace {

void progress(std::FILE* err, int done, int total) {
  constexpr int kWidth = 30;
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  std::fprintf(err, "\r[%s%s] %d/%d frames", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total);
  if (done == total) std::fprintf(err, "\n");
  std::fflush(err);
}

std::string millions(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fM", value / 1e6);
  return text;
}

// Whether dithered texel sampling reaches any surface: the driver has it
// for opaque textures drawn unlit or flat-lit only.
bool dithersAnyTexture(const Scene& scene, const DrawSettings& draw) {
  for (const Material& m : scene.materials) {
    const Shading shading = draw.forceShading ? draw.shading : m.shading;
    if (m.textured && m.record.opacity == 255 && (shading == Shading::Flat || !m.litTexture))
      return true;
  }
  return false;
}

}  // namespace

bool loadScene(const RenderOptions& options, Scene* scene, std::string* error) {
  if (options.scene == "builtin") {
    builtinScene(scene);
  } else if (!importModel(options.scene, ImportOptions{options.textureDirs, options.textureFile},
                          scene, error)) {
    return false;
  }
  scene->camera.parallel = options.parallel;
  return true;
}

int runRender(const RenderOptions& options, const std::string& driverPath, std::FILE* out,
              std::FILE* err) {
  setUpMachine(options.machine);
  // The device outlives the scene: the scene's textures are the device's blocks.
  Device device;
  Scene scene;
  std::string error;
  if (options.gallery.empty() && !loadScene(options, &scene, &error)) {
    std::fprintf(err, "zadi-render: %s\n", error.c_str());
    return 2;
  }
  if (!device.open(driverPath, options.device, &error)) {
    std::fprintf(err, "zadi-render: %s\n", error.c_str());
    return 1;
  }
  if (!options.gallery.empty()) {
    if (!renderGallery(device, options, options.gallery, &error)) {
      std::fprintf(err, "zadi-render: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(out, "wrote %s\n", options.gallery.c_str());
    return 0;
  }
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
  for (const std::string& warning : scene.warnings) {
    std::fprintf(err, "zadi-render: warning: %s\n", warning.c_str());
  }
  const bool stretched = options.stretchWidth > 0;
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
  raster.setClearColour(options.backgroundGiven ? options.background : scene.clear);
  Frame frame(device, raster);
  frame.setLighting(scene.lighting);
  DrawSettings settings = options.draw;
  settings.depthBuffered = options.device.depthBuffer;
  frame.setSettings(settings);

  View view = options.view;
  view.parallel = options.parallel;
  const bool numbered = numberedPath(options.out);
  const bool bar = options.frames > 1 && isatty(fileno(err));
  double seconds = 0;
  for (int f = 0; f < options.frames; ++f) {
    const auto start = std::chrono::steady_clock::now();
    frame.setCamera(sceneCamera(scene, view, f, options.frames, options.width, options.height));
    frame.begin();
    drawScene(frame, scene);
    const bool shown = frame.show(window);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!shown) {
      std::fprintf(err, "zadi-render: rasterShow could not copy the raster into the window\n");
      return 1;
    }
    if (numbered || f + 1 == options.frames) {
      const std::string path = framePath(options.out, f);
      if (!window.save(path)) {
        std::fprintf(err, "zadi-render: could not write %s\n", path.c_str());
        return 1;
      }
    }
    if (bar) progress(err, f + 1, options.frames);
  }
  const FrameCounts& counts = frame.counts();
  const double pixels = double(options.width) * options.height * options.frames;
  const double fps = seconds > 0 ? options.frames / seconds : 0;
  std::fprintf(out, "device \"%s\", output mode %d (%s), %d-bit rasters%s\n",
               device.name().c_str(), device.outputMode(),
               Device::outputModeName(device.outputMode()), device.rasterDepth(),
               device.askedFor8() ? " (asked for with open option 1004 = 8: the display is "
                                    "true-colour)"
                                  : "");
  std::fprintf(out, "%d frame%s of %d x %d in %.3f s: %.1f frames/s, %s triangles/s, %s pixels/s\n",
               options.frames, options.frames == 1 ? "" : "s", options.width, options.height,
               seconds, fps, millions(seconds > 0 ? double(counts.triangles) / seconds : 0).c_str(),
               millions(seconds > 0 ? pixels / seconds : 0).c_str());
  std::fprintf(
      out, "%lld triangles in %lld primitives; %lld polygons clipped, %lld culled, %lld rejected\n",
      static_cast<long long>(counts.triangles), static_cast<long long>(counts.primitives),
      static_cast<long long>(counts.clipped), static_cast<long long>(counts.culled),
      static_cast<long long>(counts.rejected));
  std::fprintf(out, "wrote %s\n",
               numbered ? options.out.c_str() : framePath(options.out, 0).c_str());
  return 0;
}

}  // namespace zhost
