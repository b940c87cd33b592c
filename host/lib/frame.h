// One frame into a raster: render begin, the clear, then each object
// transformed, lit, trivially accepted or rejected by outcodes, clipped
// where it crosses the view volume, tested for facing and handed to the
// matching drawing operation; last the raster is shown in a window.
#ifndef ZADI_HOST_LIB_FRAME_H
#define ZADI_HOST_LIB_FRAME_H

#include <cstdint>
#include <optional>
#include <vector>

#include "driver/records.h"
#include "host/lib/camera.h"
#include "host/lib/clip.h"
#include "host/lib/device.h"
#include "host/lib/lighting.h"
#include "host/lib/material.h"
#include "host/lib/mesh.h"
#include "host/lib/raster.h"

namespace zhost {

// Overrides that apply to every object of a frame.
struct DrawSettings {
  enum class Style { AsModelled, Wireframe, Points };
  Style style = Style::AsModelled;
  bool forceShading = false;
  Shading shading = Shading::Smooth;
  // The device tests depth: pixels the frame adds to close gaps between
  // triangles lose to nearer surfaces. Without it they are not drawn.
  bool depthBuffered = true;
};

struct FrameCounts {
  int64_t primitives = 0;
  int64_t triangles = 0;
  int64_t clipped = 0;   // polygons that crossed the volume and were cut
  int64_t culled = 0;    // seen from behind and one-sided
  int64_t rejected = 0;  // wholly outside the volume
};

class Frame {
 public:
  Frame(Device& device, Raster& raster);

  void setCamera(const Camera& camera);
  // The headlight follows the camera: either order of the two calls serves.
  void setLighting(const Lighting& lighting);
  void setSettings(const DrawSettings& settings) { settings_ = settings; }
  // Without drawing: everything but the calls that fill, clear, draw and
  // show, so that the host's own share of a frame can be measured.
  void setDrawing(bool on) { drawing_ = on; }

  // renderBegin, fillRect with the raster's clear colour, clearDepthRect.
  void begin();
  // One object: `model` takes its positions to world space.
  void draw(const Mesh& mesh, const Mat4& model, const std::vector<Material>& materials);
  // rasterShow into the window.
  bool show(Window& window);

  const FrameCounts& counts() const { return counts_; }
  void resetCounts() { counts_ = FrameCounts{}; }
  // Seconds spent inside transformVertices since the last resetCounts().
  double transformSeconds() const { return transformSeconds_; }
  void resetTransformTime() { transformSeconds_ = 0; }

 private:
  void transform(VertexRecord* vertices, int32_t count, const float* matrix, int32_t mode);
  void drawFace(const Mesh& mesh, size_t face, const Material& material, Primitive primitive,
                Shading shading);
  // The pixel at `corner`, in its light.
  void drawCornerPixel(const VertexRecord& corner, const Material& material, Shading shading);
  void submit(VertexRecord* const* corners, int count, const Material& material,
              Primitive primitive, Shading shading, int32_t light, bool back);
  int32_t faceLight(const Mesh& mesh, size_t face, const Mat4& model, Vec3* normal) const;

  Device& device_;
  Raster& raster_;
  Camera camera_;
  Mat4 view_;
  ViewVolume volume_;
  Lighting lighting_;
  DrawSettings settings_;
  bool drawing_ = true;
  FrameCounts counts_;
  double transformSeconds_ = 0;

  // Per object, reused from object to object.
  Mat4 model_;
  std::vector<VertexRecord> vertices_;
  std::vector<int32_t> frontLight_, backLight_;
  std::vector<VertexRecord*> corners_;
  // How each triangle of an unclipped polygon's fan is drawn (by its second corner).
  enum class FanDraw : uint8_t { Skip, Plain, Mirrored, Patch };
  std::vector<FanDraw> fanDraws_;
  VertexRecord cornerPixel_[3] = {};
  // Per vertex of the object: how the fan triangles around it went, and a
  // material of one drawn there, for the corner pixels drawn last.
  static constexpr uint8_t kCornerDrawn = 1, kCornerCulled = 2, kCornerOfSliver = 4;
  std::vector<uint8_t> cornerMarks_;
  std::vector<const Material*> cornerMaterial_;
  std::vector<ClipVertex> clip_, clipScratch_;
  std::vector<VertexRecord> clipped_;
  std::vector<VertexRecord*> clippedCorners_;
  std::optional<PolygonStorage> polygonStorage_;
  // A perspective-textured polygon's own corners, its texture coordinates
  // moved into the perspective handlers' range; and its material drawn
  // linearly when they do not fit.
  std::vector<VertexRecord> repeated_;
  std::vector<VertexRecord*> repeatedCorners_;
  MaterialRecord linearRecord_{};
};

// The drawing operation for a material and primitive: its relative slot in
// the primitive tables.
int primitiveSlot(Primitive primitive, Shading shading, bool textured, bool screenDoor);

}  // namespace zhost

#endif
