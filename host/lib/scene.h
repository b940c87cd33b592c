// A scene: objects (a mesh and where it stands), the materials their faces
// use, the textures those name, a camera, lights and a clear colour; and
// the steps that ready it for a device.
#ifndef ZADI_HOST_LIB_SCENE_H
#define ZADI_HOST_LIB_SCENE_H

#include <memory>
#include <string>
#include <vector>

#include "host/lib/camera.h"
#include "host/lib/device.h"
#include "host/lib/lighting.h"
#include "host/lib/material.h"
#include "host/lib/mesh.h"
#include "host/lib/texture.h"
#include "host/lib/view.h"

namespace zhost {

struct SceneObject {
  std::string name;
  Mesh mesh;
  Mat4 model;
  // Backdrops: drawn first, without depth, whatever the overrides say.
  bool backdrop = false;
};

struct Scene {
  std::vector<SceneObject> objects;
  std::vector<Material> materials;
  std::vector<std::unique_ptr<Texture>> textures;
  Camera camera;
  // A model is shown by fitting the camera to the box of its objects for
  // each frame (fitCamera); the built-in scene keeps its own camera.
  bool fitted = false;
  Box box;
  Lighting lighting;
  Rgb clear = {0.02f, 0.03f, 0.12f};
  std::vector<std::string> warnings;

  uint32_t addMaterial(Material material) {
    materials.push_back(std::move(material));
    return static_cast<uint32_t>(materials.size() - 1);
  }
  const Texture* addTexture(RgbImage picture, std::string name) {
    textures.push_back(std::make_unique<Texture>(std::move(picture), std::move(name)));
    return textures.back().get();
  }
  size_t polygonCount() const;
};

// Overrides a renderer applies to a scene's materials before a run.
struct MaterialOverrides {
  bool textures = true;
  bool linearTextures = false;
  bool ditheredTextures = false;
  float opacity = -1.0f;  // 0 to 1 overrides every material's opacity
};

// The scene's palette, its textures converted, its materials' records.
// Textures the driver cannot take become warnings and draw untextured.
// Untextured faces of meshes with per-vertex colours first get materials
// of their own colour (the mean of their corners'), one per shade ramp the
// device matches those colours to; the colours are then dropped.
bool prepareScene(Device& device, Scene& scene, const MaterialOverrides& overrides,
                  std::string* error);

// The camera of frame `frame` of `frames`: the scene's own camera turned
// about the vertical line through its target, one turn in all.
Camera orbitCamera(const Camera& camera, int frame, int frames);

// The box of the scene's objects in world space, backdrops left out.
Box sceneBox(const Scene& scene);

// The camera of frame `frame` of `frames` for a width x height raster: a
// fitted scene's box seen from the view, orbiting about the view's up axis
// and fitted again for each frame; otherwise the scene's own camera
// orbiting about the vertical, with the view's projection and zoom.
Camera sceneCamera(const Scene& scene, const View& view, int frame, int frames, int width,
                   int height);

class Frame;
// Every object of the scene into the frame, backdrops first.
void drawScene(Frame& frame, const Scene& scene);

class Raster;
class Window;
struct FrameCounts;
// One frame of the scene as its own camera sees it, on its clear colour, in
// the raster and shown in the window: false when the show failed. `counts`,
// when given, receives what the frame drew.
bool showScene(Device& device, Raster& raster, const Scene& scene, Window& window,
               FrameCounts* counts = nullptr);

// The built-in scene: every drawing operation of the driver at least once.
void builtinScene(Scene* scene);
// Its two pictures: terracotta and cream floor tiles (128 x 128) and a
// beach ball's coloured segments (256 x 128).
RgbImage tilePicture();
RgbImage ballPicture();

}  // namespace zhost

#endif
