// The built-in scene ready to render at 640 x 480 through the driver as our
// host library drives it, for the frame benchmarks: a device, the prepared
// scene, a window, a raster and a frame.
#ifndef ZADI_BENCH_SCENE_RIG_H
#define ZADI_BENCH_SCENE_RIG_H

#include <chrono>
#include <memory>
#include <string>

#include "host/lib/host.h"

namespace scene_rig {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Frames per orbit of the camera, so that every run sees the same views.
constexpr int kOrbitFrames = 60;

// Objects without textured materials only, or the whole scene.
enum class Part { Untextured, Whole };

inline bool textured(const zhost::Scene& scene, const zhost::SceneObject& object) {
  for (uint32_t m : object.mesh.faceMaterial) {
    if (m < scene.materials.size() && scene.materials[m].texture) return true;
  }
  return false;
}

// The built-in scene, or its objects without textures.
inline void builtin(zhost::Scene* scene, Part part) {
  zhost::builtinScene(scene);
  if (part == Part::Whole) return;
  std::vector<zhost::SceneObject> kept;
  for (zhost::SceneObject& object : scene->objects) {
    if (!textured(*scene, object)) kept.push_back(std::move(object));
  }
  scene->objects = std::move(kept);
}

struct Rig {
  zhost::Device device;
  zhost::Scene scene;
  std::unique_ptr<zhost::Window> window;
  std::unique_ptr<zhost::Raster> raster;
  std::unique_ptr<zhost::Frame> frame;
  int next = 0;

  // false with a message; `driver` is the library to load.
  bool open(const std::string& driver, Part part, std::string* error) {
    zhost::setUpMachine(zhost::Machine{});
    if (!device.open(driver, zhost::DeviceOptions{}, error)) return false;
    builtin(&scene, part);
    if (!zhost::prepareScene(device, scene, zhost::MaterialOverrides{}, error)) return false;
    window = std::make_unique<zhost::Window>(kWidth, kHeight);
    raster = std::make_unique<zhost::Raster>(device, kWidth, kHeight);
    if (!window->ok() || !raster->ok()) {
      *error = "no 640 x 480 raster";
      return false;
    }
    raster->setClearColour(scene.clear);
    frame = std::make_unique<zhost::Frame>(device, *raster);
    frame->setLighting(scene.lighting);
    return true;
  }

  // One frame of the orbit; false when the show failed.
  bool render() {
    frame->setCamera(zhost::orbitCamera(scene.camera, next, kOrbitFrames));
    next = (next + 1) % kOrbitFrames;
    frame->begin();
    zhost::drawScene(*frame, scene);
    return frame->show(*window);
  }

  // Seconds for `frames` frames.
  double time(int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) render();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  ~Rig() {
    // Frame and raster before the device closes; the scene's textures too.
    frame.reset();
    raster.reset();
    window.reset();
    scene = zhost::Scene{};
  }
};

// libZADI8Z20.so in ../lib beside the running program.
inline std::string driverPath(const char* argv0) { return zhost::driverBesideProgram(argv0); }

}  // namespace scene_rig

#endif
