/*
 * Turns a loaded scene into one the driver can draw, then draws it and places its camera.
 * prepareScene rewrites the scene in place: vertex colours become materials, these and the
 * pictures make the palette, then textures are converted and materials prepared. It also probes
 * which texture drawing works and steps materials down where it does not, so drawScene and
 * showScene expect a prepared scene. sceneCamera gives the view for one frame of a turn, from the
 * fitted box or the scene's own camera.
 */
#include "host/lib/scene.h"

#include <algorithm>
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

namespace {

// Ramps beyond these many leave too few palette entries each: the faces of
// the rarer ramps take the nearest kept one.
constexpr size_t kMostColourRamps = 16;

// Adds up the faces that fall on one ramp; their mean later serves as the material colour and as
// the measure of distance between ramps.
struct RampUse {
  size_t faces = 0;
  Vec3 sum;
  Vec3 mean() const { return sum * (1.0f / static_cast<float>(faces ? faces : 1)); }
};

// The plain average of the corner colours. A face's corners end where the next one's start, so
// `faceStart` needs one entry more than there are faces: starts of 8 and 12 average four corners.
Vec3 faceColour(const Mesh& mesh, size_t face) {
  Vec3 sum;
  const uint32_t first = mesh.faceStart[face], last = mesh.faceStart[face + 1];
  for (uint32_t i = first; i < last; ++i) sum = sum + mesh.colours[mesh.indices[i]];
  return sum * (1.0f / static_cast<float>(last > first ? last - first : 1));
}

Rgb rgbOf(Vec3 c) { return {c.x, c.y, c.z}; }

// Per-vertex colours into per-face materials, through the device's colour words.
void colourFaces(Device& device, Scene& scene, bool texturesOn) {
  // A face that will show its texture keeps its material. A material number past the end counts as
  // 0, as in the rewrite below.
  auto coloured = [&](const SceneObject& object, size_t face) {
    const uint32_t m = object.mesh.faceMaterial[face];
    const Material& material = scene.materials[m < scene.materials.size() ? m : 0];
    return !(texturesOn && material.texture);
  };
  std::map<int32_t, RampUse> ramps;
  // An empty inner list marks a mesh without usable vertex colours; -1 marks a face that keeps its
  // material.
  std::vector<std::vector<int32_t>> faceRamps(scene.objects.size());
  for (size_t k = 0; k < scene.objects.size(); ++k) {
    const Mesh& mesh = scene.objects[k].mesh;
    if (mesh.colours.size() != mesh.positions.size() || mesh.colours.empty()) continue;
    faceRamps[k].assign(mesh.faceCount(), -1);
    for (size_t f = 0; f < mesh.faceCount(); ++f) {
      if (!coloured(scene.objects[k], f)) continue;
      const Vec3 c = faceColour(mesh, f);
      // Clearing the low five bits leaves the ramp: the words 0x1234 and 0x123F both become 0x1220
      // and share one.
      const int32_t ramp = device.colourWord(rgbOf(c)) & 0xFFE0;
      faceRamps[k][f] = ramp;
      RampUse& use = ramps[ramp];
      ++use.faces;
      use.sum = use.sum + c;
    }
  }
  if (ramps.empty()) return;
  std::vector<std::pair<int32_t, RampUse>> kept(ramps.begin(), ramps.end());
  // Most used first, so that the resize drops the rarest. Being stable, the sort leaves ties in
  // the map's ascending ramp order.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a.second.faces > b.second.faces; });
  if (kept.size() > kMostColourRamps) kept.resize(kMostColourRamps);
  std::map<int32_t, size_t> keptIndex;
  for (size_t i = 0; i < kept.size(); ++i) keptIndex[kept[i].first] = i;
  // Each dropped ramp is sent to the kept one with the nearest mean, by squared distance. The kept
  // means stay as they were, without the newcomers' colours.
  for (const auto& [ramp, use] : ramps) {
    if (keptIndex.count(ramp)) continue;
    size_t best = 0;
    float nearest = 0.0f;
    for (size_t i = 0; i < kept.size(); ++i) {
      const Vec3 d = kept[i].second.mean() - use.mean();
      if (i == 0 || dot(d, d) < nearest) {
        nearest = dot(d, d);
        best = i;
      }
    }
    keptIndex[ramp] = best;
  }
  // One material per (material, kept ramp), a copy in that ramp's colour.
  std::map<std::pair<uint32_t, size_t>, uint32_t> made;
  for (size_t k = 0; k < scene.objects.size(); ++k) {
    Mesh& mesh = scene.objects[k].mesh;
    if (faceRamps[k].empty()) continue;
    for (size_t f = 0; f < mesh.faceCount(); ++f) {
      if (faceRamps[k][f] < 0) continue;
      // Refers into the mesh, not into `scene.materials`, so it stays valid when addMaterial grows
      // that list.
      uint32_t& m = mesh.faceMaterial[f];
      if (m >= scene.materials.size()) m = 0;
      const size_t ramp = keptIndex[faceRamps[k][f]];
      const auto key = std::make_pair(m, ramp);
      // Faces of material 2 on kept ramps 0 and 5 get two new materials, shared by all later faces
      // with the same pair, in other meshes too.
      auto found = made.find(key);
      if (found == made.end()) {
        Material copy = scene.materials[m];
        copy.colour = rgbOf(kept[ramp].second.mean());
        // With textures off, a textured material can get here; its copy is plain colour.
        copy.texture = nullptr;
        found = made.emplace(key, scene.addMaterial(std::move(copy))).first;
      }
      m = found->second;
    }
    // With the colours gone, a second preparation passes this mesh by.
    mesh.colours.clear();
  }
}

}  // namespace

bool prepareScene(Device& device, Scene& scene, const MaterialOverrides& overrides,
                  std::string* error) {
  // Comes first because it adds materials, whose colours must be among the words the palette is
  // made from.
  colourFaces(device, scene, overrides.textures);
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
      // A texture that fails to convert costs a warning, not the scene; only a refused palette
      // makes prepareScene fail.
      if (!texture->convert(device, true, &why)) {
        scene.warnings.push_back(why + "; drawn untextured");
      }
    }
  }
  const int32_t projection = scene.camera.parallel ? kProjectionParallel : kProjectionPerspective;
  // Remembers the probe result for each slot and flag set, so materials that share them do not
  // probe the driver again.
  std::map<std::tuple<int, uint8_t>, bool> draws;
  // Overrides go in before `prepare`, after which the record is read. A negative opacity override
  // means none was given.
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
    // Tries three steps in turn: the flags as prepared, the same flags without the perspective
    // bit, then no texture at all. The last two leave a warning naming the material.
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

// Two passes put backdrops first wherever they stand in the list, so the other objects are drawn
// over them.
void drawScene(Frame& frame, const Scene& scene) {
  for (const SceneObject& object : scene.objects) {
    if (object.backdrop) frame.draw(object.mesh, object.model, scene.materials);
  }
  for (const SceneObject& object : scene.objects) {
    if (!object.backdrop) frame.draw(object.mesh, object.model, scene.materials);
  }
}

bool showScene(Device& device, Raster& raster, const Scene& scene, Window& window,
               FrameCounts* counts) {
  raster.setClearColour(scene.clear);
  Frame frame(device, raster);
  frame.setCamera(scene.camera);
  frame.setLighting(scene.lighting);
  frame.begin();
  drawScene(frame, scene);
  const bool shown = frame.show(window);
  // Filled even when showing failed; a null `counts` skips it.
  if (counts) *counts = frame.counts();
  return shown;
}

// Turns the eye about the vertical line through the target, keeping its height and distance. With
// 4 frames and an offset of (0, 0, 5), frame 1 is a quarter turn and gives (5, 0, 0). The last
// frame stops one step short of the full circle, so a looped sequence does not repeat its first
// view.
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

// Backdrops and camera-space meshes are left out, so they do not affect the box; the other
// positions are taken through their object's model transform.
Box sceneBox(const Scene& scene) {
  Box box;
  for (const SceneObject& object : scene.objects) {
    if (object.backdrop || object.mesh.cameraSpace) continue;
    for (const Vec3& position : object.mesh.positions)
      box.add(transformPoint(object.model, position));
  }
  return box;
}

Camera sceneCamera(const Scene& scene, const View& view, int frame, int frames, int width,
                   int height) {
  // A fitted scene ignores its own camera and uses the stored box. Otherwise only projection and
  // zoom come from the view, and width and height play no part.
  if (scene.fitted) return fitCamera(scene.box, orbitView(view, frame, frames), width, height);
  Camera camera = scene.camera;
  camera.parallel = view.parallel;
  return zoomCamera(orbitCamera(camera, frame, frames), view.zoom);
}

}  // namespace zhost
