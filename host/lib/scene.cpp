#include "host/lib/scene.h"

#include <cmath>
#include <map>
#include <tuple>

#include "driver/codes.h"
#include "host/lib/frame.h"
#include "host/lib/palette.h"
#include "host/lib/texture_probe.h"

namespace zhost {

size_t Scene::polygonCount() const {
  size_t n = 0;
  for (const SceneObject& object : objects) n += object.mesh.faceCount();
  return n;
}

bool prepareScene(Device& device, Scene& scene, const MaterialOverrides& overrides,
                  std::string* error) {
  std::vector<int32_t> words;
  for (const Material& m : scene.materials) words.push_back(device.colourWord(m.colour));
  std::vector<const RgbImage*> pictures;
  if (overrides.textures) {
    for (const auto& texture : scene.textures) pictures.push_back(&texture->picture());
  }
  // The clear colour is shown as it is, not as its nearest shade.
  if (!loadScenePalette(device, words, pictures, {scene.clear})) {
    *error = "the driver refused the scene's palette";
    return false;
  }
  if (overrides.textures) {
    for (const auto& texture : scene.textures) {
      std::string why;
      if (!texture->convert(device, true, &why)) {
        scene.warnings.push_back(why + "; drawn untextured");
      }
    }
  }
  const int32_t projection = scene.camera.parallel ? kProjectionParallel : kProjectionPerspective;
  std::map<std::tuple<int, uint8_t>, bool> draws;
  for (Material& m : scene.materials) {
    if (overrides.linearTextures) m.perspective = false;
    if (overrides.ditheredTextures) m.ditheredTexture = true;
    if (overrides.opacity >= 0.0f) m.opacity = overrides.opacity;
    m.prepare(device, overrides.textures);
    if (!m.textured) continue;
    // Both shadings, as a frame may force either; without perspective
    // correction when only the linear handlers draw.
    auto drawsBoth = [&](uint8_t flags) {
      const bool screenDoor = m.record.opacity < 255;
      const int slots[2] = {
          screenDoor ? kSlotDrawTexturedFlatScreenDoor : kSlotDrawTexturedFlat,
          screenDoor ? kSlotDrawTexturedSmoothScreenDoor : kSlotDrawTexturedSmooth};
      for (int slot : slots) {
        const auto key = std::make_tuple(slot, flags);
        const auto known = draws.find(key);
        const bool works = known != draws.end()
                               ? known->second
                               : (draws[key] = drawsTextured(device, slot, flags, projection));
        if (!works) return false;
      }
      return true;
    };
    const uint8_t flags = m.record.renderFlags;
    if (drawsBoth(flags)) continue;
    const uint8_t linear = static_cast<uint8_t>(flags & ~kRenderPerspective);
    if ((flags & kRenderPerspective) && drawsBoth(linear)) {
      scene.warnings.push_back("material " + m.name +
                               ": the driver does not draw perspective-correct textures yet; drawn "
                               "with linear texturing");
      m.record.renderFlags = linear;
      continue;
    }
    scene.warnings.push_back("material " + m.name +
                             ": the driver does not draw its texturing yet; drawn untextured");
    m.textured = false;
  }
  return true;
}

void drawScene(Frame& frame, const Scene& scene) {
  for (const SceneObject& object : scene.objects) {
    if (object.backdrop) frame.draw(object.mesh, object.model, scene.materials);
  }
  for (const SceneObject& object : scene.objects) {
    if (!object.backdrop) frame.draw(object.mesh, object.model, scene.materials);
  }
}

Camera orbitCamera(const Camera& camera, int frame, int frames) {
  if (frames <= 1) return camera;
  const float angle = 2.0f * kPi * static_cast<float>(frame) / static_cast<float>(frames);
  Camera turned = camera;
  const Vec3 offset = camera.eye - camera.target;
  const float c = std::cos(angle), s = std::sin(angle);
  turned.eye =
      camera.target + Vec3{offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c};
  return turned;
}

}  // namespace zhost
