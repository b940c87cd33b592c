#include "host/lib/clip.h"

#include <algorithm>
#include <cmath>

namespace zhost {

namespace {

// Signed distance inside plane `plane` (0 left, 1 right, 2 top, 3 bottom,
// 4 near, 5 far); >= 0 is inside.
float inside(int plane, const ClipVertex& p, const ViewVolume& volume) {
  const float side = volume.parallel ? 1.0f : p.z;
  switch (plane) {
    case 0:
      return p.x;
    case 1:
      return side - p.x;
    case 2:
      return p.y;
    case 3:
      return side - p.y;
    case 4:
      return p.z - volume.nearZ;
    default:
      return volume.farZ - p.z;
  }
}

ClipVertex between(const ClipVertex& a, const ClipVertex& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
          a.z + (b.z - a.z) * t, a.light + (b.light - a.light) * t,
          a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Puts a corner made on `plane` exactly on it.
void onPlane(int plane, ClipVertex& p, const ViewVolume& volume) {
  const float side = volume.parallel ? 1.0f : p.z;
  switch (plane) {
    case 0:
      p.x = 0.0f;
      break;
    case 1:
      p.x = side;
      break;
    case 2:
      p.y = 0.0f;
      break;
    case 3:
      p.y = side;
      break;
    case 4:
      p.z = volume.nearZ;
      break;
    default:
      p.z = volume.farZ;
      break;
  }
}

}  // namespace

void clipPolygon(std::vector<ClipVertex>& polygon, const ViewVolume& volume,
                 std::vector<ClipVertex>& scratch) {
  for (int plane = 0; plane < 6 && polygon.size() >= 3; ++plane) {
    scratch.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
      const ClipVertex& a = polygon[i];
      const ClipVertex& b = polygon[(i + 1) % n];
      const float da = inside(plane, a, volume);
      const float db = inside(plane, b, volume);
      if (da >= 0.0f) scratch.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) {
        ClipVertex cut = between(a, b, da / (da - db));
        onPlane(plane, cut, volume);
        scratch.push_back(cut);
      }
    }
    polygon.swap(scratch);
  }
  if (polygon.size() < 3) {
    polygon.clear();
    return;
  }
  // Cuts between corners far apart can overflow to infinities and NaN,
  // which the clamps below would let through: such a polygon is dropped.
  for (const ClipVertex& p : polygon) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      polygon.clear();
      return;
    }
  }
  for (ClipVertex& p : polygon) {
    p.z = std::min(std::max(p.z, volume.nearZ), volume.farZ);
    const float side = volume.parallel ? 1.0f : p.z;
    p.x = std::min(std::max(p.x, 0.0f), side);
    p.y = std::min(std::max(p.y, 0.0f), side);
  }
}

Facing cameraFacing(VertexRecord* const* vertices, int count, bool parallel) {
  if (count == 3) {
    // A triangle: the plain triple product is enough and cheaper.
    const VertexRecord& a = *vertices[0];
    const VertexRecord& b = *vertices[1];
    const VertexRecord& c = *vertices[2];
    const double ux = double(b.cameraX) - a.cameraX, uy = double(b.cameraY) - a.cameraY,
                 uz = double(b.cameraDepth) - a.cameraDepth;
    const double vx = double(c.cameraX) - a.cameraX, vy = double(c.cameraY) - a.cameraY,
                 vz = double(c.cameraDepth) - a.cameraDepth;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double toward = parallel ? nz : nx * a.cameraX + ny * a.cameraY + nz * a.cameraDepth;
    if (!(toward != 0.0)) return Facing::Degenerate;
    return toward > 0.0 ? Facing::Back : Facing::Front;
  }
  // Newell's normal: robust for any planar polygon, whatever its first corners.
  double nx = 0, ny = 0, nz = 0, cx = 0, cy = 0, cz = 0;
  for (int i = 0; i < count; ++i) {
    const VertexRecord& a = *vertices[i];
    const VertexRecord& b = *vertices[(i + 1) % count];
    nx += (double(a.cameraY) - b.cameraY) * (double(a.cameraDepth) + b.cameraDepth);
    ny += (double(a.cameraDepth) - b.cameraDepth) * (double(a.cameraX) + b.cameraX);
    nz += (double(a.cameraX) - b.cameraX) * (double(a.cameraY) + b.cameraY);
    cx += a.cameraX;
    cy += a.cameraY;
    cz += a.cameraDepth;
  }
  // Seen along the line from the eye to the polygon (perspective), or
  // along +Z (parallel). With screen y down, a positive product is a
  // clockwise turn on the screen: the back.
  const double toward = parallel ? nz : (nx * cx + ny * cy + nz * cz) / count;
  if (!(toward != 0.0)) return Facing::Degenerate;
  return toward > 0.0 ? Facing::Back : Facing::Front;
}

Facing screenFacing(VertexRecord* const* vertices, int count) {
  // Twice the signed area; with y growing downward a negative one is the
  // counter-clockwise turn the rasterisers draw. 64 bits: the products of
  // two 16-bit coordinates summed over up to 255 corners.
  int64_t area = 0;
  for (int i = 0; i < count; ++i) {
    const VertexRecord& a = *vertices[i];
    const VertexRecord& b = *vertices[(i + 1) % count];
    const int64_t ax = a.x >> 16, ay = a.y >> 16, bx = b.x >> 16, by = b.y >> 16;
    area += ax * by - bx * ay;
  }
  if (area == 0) return Facing::Degenerate;
  return area < 0 ? Facing::Front : Facing::Back;
}

}  // namespace zhost
