#include "host/lib/frame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "driver/codes.h"
#include "host/lib/texture_repeat.h"

namespace zhost {

namespace {

// A polygon record holds at most this many corners (vertexCount is a byte).
constexpr int kMostCorners = 255;

const Mat4 kIdentity;

// A float as an int32, saturating; NaN gives 0.
int32_t saturate(float x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0f) return INT32_MAX;
  if (x <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(x);
}

bool finiteCorners(const std::vector<VertexRecord*>& corners) {
  for (const VertexRecord* v : corners) {
    if (!std::isfinite(v->cameraX) || !std::isfinite(v->cameraY) ||
        !std::isfinite(v->cameraDepth)) {
      return false;
    }
  }
  return true;
}

}  // namespace

int primitiveSlot(Primitive primitive, Shading shading, bool textured, bool screenDoor) {
  const bool smooth = shading == Shading::Smooth;
  switch (primitive) {
    case Primitive::Points:
      return smooth ? kSlotDrawPointsSmooth : kSlotDrawPointsFlat;
    case Primitive::Outlines:
      return smooth ? kSlotDrawOutlineSmooth : kSlotDrawOutlineFlat;
    case Primitive::Polylines:
      return smooth ? kSlotDrawPolylineSmooth : kSlotDrawPolylineFlat;
    case Primitive::Polygons:
      break;
  }
  if (textured) {
    if (screenDoor)
      return smooth ? kSlotDrawTexturedSmoothScreenDoor : kSlotDrawTexturedFlatScreenDoor;
    return smooth ? kSlotDrawTexturedSmooth : kSlotDrawTexturedFlat;
  }
  if (screenDoor) return smooth ? kSlotDrawPolygonSmoothScreenDoor : kSlotDrawPolygonFlatScreenDoor;
  return smooth ? kSlotDrawPolygonSmooth : kSlotDrawPolygonFlat;
}

Frame::Frame(Device& device, Raster& raster) : device_(device), raster_(raster) {
  setCamera(camera_);
}

void Frame::setCamera(const Camera& camera) {
  camera_ = camera;
  camera_.project(*raster_.record());
  view_ = camera_.worldToCamera(raster_.width(), raster_.height());
  volume_ = ViewVolume{camera_.parallel, camera_.nearZ, camera_.farZ};
  Vec3 right, up, forward;
  camera_.axes(&right, &up, &forward);
  lighting_.toViewer = forward * -1.0f;
}

void Frame::setLighting(const Lighting& lighting) {
  const Vec3 toViewer = lighting_.toViewer;
  lighting_ = lighting;
  lighting_.toViewer = toViewer;
}

void Frame::begin() {
  DeviceRecord* d = device_.record();
  ::Raster* r = raster_.record();
  d->renderBegin(r, 0);
  if (!drawing_) return;
  PixelRect all = {0, 0, r->width, r->height};
  d->fillRect(r, &all);
  d->clearDepthRect(&all);
}

bool Frame::show(Window& window) { return !drawing_ || raster_.show(window); }

void Frame::transform(VertexRecord* vertices, int32_t count, const float* matrix, int32_t mode) {
  const auto start = std::chrono::steady_clock::now();
  device_.record()->transformVertices(vertices, count, matrix, raster_.record(), mode);
  transformSeconds_ +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int32_t Frame::faceLight(const Mesh& mesh, size_t face, const Mat4& model, Vec3* normal) const {
  const uint32_t* f = &mesh.indices[mesh.faceStart[face]];
  const size_t n = mesh.faceStart[face + 1] - mesh.faceStart[face];
  Vec3 sum = {};
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = mesh.positions[f[i]];
    const Vec3 b = mesh.positions[f[(i + 1) % n]];
    sum =
        sum + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  // Newell's normal points the way the face turns counter-clockwise (y up).
  *normal = normalise(transformDirection(model, sum * -1.0f));
  return lightValue(lighting_.level(*normal));
}

void Frame::draw(const Mesh& mesh, const Mat4& model, const std::vector<Material>& materials) {
  const size_t n = mesh.positions.size();
  if (n == 0 || materials.empty()) return;
  model_ = mesh.cameraSpace ? kIdentity : model;
  const Mat4 toCamera = mesh.cameraSpace ? kIdentity : model * view_;

  vertices_.assign(n, VertexRecord{});
  frontLight_.resize(n);
  backLight_.resize(n);
  const bool haveNormals = mesh.normals.size() == n;
  const bool haveUv = mesh.u.size() == n && mesh.v.size() == n;
  const bool haveLevels = mesh.levels.size() == n;
  // The light of the far side only matters to two-sided materials.
  bool anyTwoSided = false;
  for (const Material& m : materials) anyTwoSided = anyTwoSided || m.twoSided;
  for (size_t i = 0; i < n; ++i) {
    VertexRecord& v = vertices_[i];
    v.modelX = mesh.positions[i].x;
    v.modelY = mesh.positions[i].y;
    v.modelZ = mesh.positions[i].z;
    if (haveUv) {
      // 16.16 with 1.0 across the texture; the driver repeats the texture
      // by the low 16 bits, so whole numbers of repeats are kept.
      v.u = saturate(mesh.u[i] * 65536.0f);
      v.v = saturate(mesh.v[i] * 65536.0f);
    }
    if (haveLevels) {
      frontLight_[i] = backLight_[i] = lightValue(mesh.levels[i]);
    } else if (haveNormals) {
      const Vec3 normal = normalise(transformDirection(model_, mesh.normals[i]));
      frontLight_[i] = lightValue(lighting_.level(normal));
      backLight_[i] = anyTwoSided ? lightValue(lighting_.level(normal * -1.0f)) : frontLight_[i];
    } else {
      frontLight_[i] = backLight_[i] = lightValue(lighting_.ambient * kFullLightLevel);
    }
    v.light = frontLight_[i];
  }
  transform(vertices_.data(), static_cast<int32_t>(n), toCamera.m, kTransformClip);

  Primitive primitive = mesh.primitive;
  if (settings_.style == DrawSettings::Style::Wireframe && primitive == Primitive::Polygons) {
    primitive = Primitive::Outlines;
  } else if (settings_.style == DrawSettings::Style::Points) {
    primitive = Primitive::Points;
  }
  cornerMarks_.assign(n, 0);
  cornerMaterial_.assign(n, nullptr);
  for (size_t face = 0; face < mesh.faceCount(); ++face) {
    const uint32_t m = mesh.faceMaterial[face];
    const Material& material = materials[m < materials.size() ? m : 0];
    const Shading shading = settings_.forceShading ? settings_.shading : material.shading;
    drawFace(mesh, face, material, primitive, shading);
  }
  // The pixels at the corners of slivers and of a fold's contour. Each is
  // drawn with the depth of its corner, so where a nearer surface covers
  // it the depth test keeps that.
  for (size_t i = 0; i < n; ++i) {
    const uint8_t mark = cornerMarks_[i];
    const bool contour = (mark & kCornerDrawn) && (mark & kCornerCulled);
    if (!(contour || (mark & kCornerOfSliver)) || !cornerMaterial_[i]) continue;
    const Material& material = *cornerMaterial_[i];
    const Shading shading = settings_.forceShading ? settings_.shading : material.shading;
    VertexRecord corner = vertices_[i];
    corner.light = material.glow >= 0.0f ? lightValue(material.glow) : frontLight_[i];
    drawCornerPixel(corner, material, shading);
  }
}

void Frame::drawFace(const Mesh& mesh, size_t face, const Material& material, Primitive primitive,
                     Shading shading) {
  const uint32_t first = mesh.faceStart[face];
  const int count = static_cast<int>(mesh.faceStart[face + 1] - first);
  if (count < 1) return;
  corners_.clear();
  uint8_t all = kOutcodeClipBits, any = 0;
  for (int i = 0; i < count; ++i) {
    VertexRecord& v = vertices_[mesh.indices[first + static_cast<uint32_t>(i)]];
    all &= v.outcode;
    any |= v.outcode;
    corners_.push_back(&v);
  }
  // The flat light: the face normal's, unless the material glows or the
  // polygon is shaded smooth (then the driver reads the corners' light).
  Vec3 normal = {};
  const bool needsFlat =
      material.glow < 0.0f && (shading == Shading::Flat || primitive != Primitive::Polygons);
  int32_t flat = material.glow >= 0.0f ? lightValue(material.glow) : 0;
  if (needsFlat) flat = faceLight(mesh, face, model_, &normal);

  if (primitive == Primitive::Points || primitive == Primitive::Polylines) {
    if (all & kOutcodeClipBits) {
      ++counts_.rejected;
      return;
    }
    if (primitive == Primitive::Points) {
      // A point exactly on the far raster edge has no pixel: outside too.
      const int32_t limitX = raster_.width(), limitY = raster_.height();
      for (VertexRecord* v : corners_) {
        if (!(v->outcode & kOutcodeClipBits) &&
            ((v->x >> 16) >= limitX || (v->y >> 16) >= limitY)) {
          v->outcode |= kOutcodeRight;
        }
        if (material.glow >= 0.0f) v->light = flat;
      }
      for (int start = 0; start < count; start += kMostCorners) {
        submit(&corners_[static_cast<size_t>(start)], std::min(kMostCorners, count - start),
               material, primitive, shading, flat, false);
      }
      return;
    }
    // Polylines are drawn in runs of corners inside the volume (segments
    // that leave it are left out); a run longer than a polygon record holds
    // goes on from its last corner.
    int run = 0;
    for (int i = 0; i <= count; ++i) {
      const bool inside =
          i < count && !(corners_[static_cast<size_t>(i)]->outcode & kOutcodeClipBits);
      if (inside && run < kMostCorners) {
        ++run;
        continue;
      }
      if (run >= 2)
        submit(&corners_[static_cast<size_t>(i - run)], run, material, primitive, shading, flat,
               false);
      run = inside ? 2 : 0;  // inside here: the run was full
    }
    return;
  }

  if (count < 3) return;
  // A corner outside the volume may be infinite or not a number, which no
  // clipping makes drawable.
  if ((all & kOutcodeClipBits) || ((any & kOutcodeClipBits) && !finiteCorners(corners_))) {
    ++counts_.rejected;
    return;
  }
  // Which side is seen (its light shows) and whether the driver is to
  // mirror the corners. A filled polygon wholly inside is judged triangle
  // by triangle of the driver's fan, by the winding of their integer screen
  // corners as the driver judges them, so that no triangle the driver would
  // draw is dropped. One whose integer corners turn against the side it
  // shows in camera space, or lie on one line (a sliver at a fold), draws
  // nothing; the truncated edge slopes of its neighbours can then leave
  // the pixel whose sample point is one of its corners to nobody, as they
  // can at a corner where drawn and culled faces meet (a fold's contour):
  // those corners' pixels are drawn on their own once the object is drawn.
  // A clipped polygon, or an outline, keeps the side its camera-space
  // corners give.
  const bool inside = !(any & kOutcodeClipBits);
  const Facing facing = cameraFacing(corners_.data(), count, volume_.parallel);
  Facing side = facing;
  bool mirrored = facing == Facing::Back;
  bool split = false;  // fan triangles drawn one by one
  if (inside && primitive == Primitive::Polygons) {
    if (count > kMostCorners) return;
    fanDraws_.assign(static_cast<size_t>(count), FanDraw::Skip);
    bool plain = false, reversed = false, patched = false, skipped = false;
    for (int i = 1; i + 1 < count; ++i) {
      VertexRecord* triangle[3] = {corners_[0], corners_[static_cast<size_t>(i)],
                                   corners_[static_cast<size_t>(i) + 1]};
      const Facing screen = screenFacing(triangle, 3);
      const Facing seen = facing != Facing::Degenerate ? facing : screen;
      FanDraw draw = FanDraw::Skip;
      uint8_t mark = 0;
      if (seen == Facing::Back && !material.twoSided) {
        // The driver would still draw it counter-clockwise on the grid.
        if (screen == Facing::Front) draw = FanDraw::Plain;
        mark = draw == FanDraw::Plain ? kCornerDrawn : kCornerCulled;
      } else if (seen != Facing::Degenerate) {
        draw = screen == Facing::Degenerate || (screen == Facing::Front) != (seen == Facing::Front)
                   ? FanDraw::Patch
                   : (screen == Facing::Front ? FanDraw::Plain : FanDraw::Mirrored);
        mark = draw == FanDraw::Patch ? kCornerOfSliver : kCornerDrawn;
      }
      if (mark && settings_.depthBuffered && material.depthTested) {
        for (VertexRecord* corner : triangle) {
          size_t index = static_cast<size_t>(corner - vertices_.data());
          if (mesh.samePosition.size() == vertices_.size()) index = mesh.samePosition[index];
          cornerMarks_[index] |= mark;
          if (mark != kCornerCulled) cornerMaterial_[index] = &material;
        }
      }
      fanDraws_[static_cast<size_t>(i)] = draw;
      plain = plain || draw == FanDraw::Plain;
      reversed = reversed || draw == FanDraw::Mirrored;
      patched = patched || draw == FanDraw::Patch;
      skipped = skipped || draw == FanDraw::Skip;
    }
    if (!plain && !reversed && !patched) {
      ++counts_.culled;
      return;
    }
    mirrored = reversed && !plain;
    split = (plain && reversed) || patched || skipped;
    if (side == Facing::Degenerate) side = mirrored ? Facing::Back : Facing::Front;
    if (!material.twoSided) side = Facing::Front;
  } else {
    if (facing == Facing::Degenerate) return;
    if (mirrored && !material.twoSided) {
      ++counts_.culled;
      return;
    }
  }
  const bool back = side == Facing::Back;
  // The light of the side that is seen.
  for (VertexRecord* v : corners_) {
    const size_t index = static_cast<size_t>(v - vertices_.data());
    v->light = material.glow >= 0.0f ? flat : (back ? backLight_[index] : frontLight_[index]);
  }
  if (back && needsFlat) flat = lightValue(lighting_.level(normal * -1.0f));
  if (inside && !split) {
    submit(corners_.data(), count, material, primitive, shading, flat, mirrored);
    return;
  }
  if (inside) {
    // In the driver's order, last triangle of the fan first.
    for (int i = count - 2; i >= 1; --i) {
      const FanDraw draw = fanDraws_[static_cast<size_t>(i)];
      if (draw == FanDraw::Skip) continue;
      VertexRecord* triangle[3] = {corners_[0], corners_[static_cast<size_t>(i)],
                                   corners_[static_cast<size_t>(i) + 1]};
      if (draw != FanDraw::Patch)
        submit(triangle, 3, material, primitive, shading, flat, draw == FanDraw::Mirrored);
    }
    return;
  }
  ++counts_.clipped;
  clip_.clear();
  for (const VertexRecord* v : corners_) {
    clip_.push_back({v->cameraX, v->cameraY, v->cameraDepth, static_cast<float>(v->light),
                     static_cast<float>(v->u), static_cast<float>(v->v)});
  }
  clipPolygon(clip_, volume_, clipScratch_);
  const int k = static_cast<int>(clip_.size());
  if (k < 3 || k > kMostCorners) return;
  clipped_.assign(clip_.size(), VertexRecord{});
  clippedCorners_.clear();
  for (size_t i = 0; i < clip_.size(); ++i) {
    VertexRecord& v = clipped_[i];
    v.modelX = clip_[i].x;
    v.modelY = clip_[i].y;
    v.modelZ = clip_[i].z;
    v.light = lightValue(clip_[i].light / 65536.0f);
    v.u = saturate(clip_[i].u);
    v.v = saturate(clip_[i].v);
    clippedCorners_.push_back(&v);
  }
  // The new corners are in camera space already: project them as they are.
  transform(clipped_.data(), k, kIdentity.m, kTransformProject);
  submit(clippedCorners_.data(), k, material, primitive, shading, flat, back);
}

void Frame::drawCornerPixel(const VertexRecord& corner, const Material& material, Shading shading) {
  // The pixel whose sample point (its lower right corner) is the corner's
  // integer position: a triangle of the corner's depth, light and texture
  // coordinates over that one pixel, (x - 1, y - 1) to (x, y).
  const int32_t x = corner.x >> 16, y = corner.y >> 16;
  if (x < 1 || y < 1) return;
  for (VertexRecord& v : cornerPixel_) {
    v = corner;
    v.outcode = 0;
  }
  cornerPixel_[0].x = (x - 1) * 65536;
  cornerPixel_[0].y = (y - 1) * 65536;
  cornerPixel_[1].x = (x - 1) * 65536;
  cornerPixel_[1].y = y * 65536;
  cornerPixel_[2].x = x * 65536;
  cornerPixel_[2].y = y * 65536;
  VertexRecord* triangle[3] = {&cornerPixel_[0], &cornerPixel_[1], &cornerPixel_[2]};
  submit(triangle, 3, material, Primitive::Polygons, shading, corner.light, false);
}

void Frame::submit(VertexRecord* const* corners, int count, const Material& material,
                   Primitive primitive, Shading shading, int32_t light, bool back) {
  const bool screenDoor = material.record.opacity < 255;
  const bool textured = material.textured && primitive == Primitive::Polygons;
  const int slot = primitiveSlot(primitive, shading, textured, screenDoor);
  ++counts_.primitives;
  if (primitive == Primitive::Polygons) counts_.triangles += count - 2;
  if (!drawing_) return;
  // Room for the largest polygon, made once; only the fields below are read.
  if (!polygonStorage_) polygonStorage_.emplace(kMostCorners);
  PolygonRecord* polygon = polygonStorage_->record();
  // The driver reads materials and never writes them.
  polygon->material = const_cast<MaterialRecord*>(&material.record);
  if (textured && (material.record.renderFlags & kRenderPerspective)) {
    // On copies: neighbouring faces share their corners.
    repeated_.clear();
    repeatedCorners_.clear();
    for (int i = 0; i < count; ++i) repeated_.push_back(*corners[i]);
    if (moveToFirstRepeat(repeated_.data(), count)) {
      for (VertexRecord& v : repeated_) repeatedCorners_.push_back(&v);
      corners = repeatedCorners_.data();
    } else {
      linearRecord_ = material.record;
      linearRecord_.renderFlags &= static_cast<uint8_t>(~kRenderPerspective);
      polygon->material = &linearRecord_;
    }
  }
  polygon->light = light;
  polygon->vertexCount = static_cast<uint8_t>(count);
  std::copy(corners, corners + count, polygonVertices(polygon));
  DeviceRecord* d = device_.record();
  PrimitiveFn* table = material.depthTested ? d->depthPrimitives : d->plainPrimitives;
  // Polygons seen from behind (two-sided) are mirrored by the driver; points
  // and outlines are skipped for one-sided materials, which culled already.
  table[slot](polygon, back ? 1 : 0);
}

}  // namespace zhost
