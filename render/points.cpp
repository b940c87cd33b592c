// Point sets: each listed vertex inside the raster is one pixel. Every one of
// the vertexCount entries is plotted (our host passes exactly the points).
// The view volume includes its far faces, so a vertex that passed clipping
// can lie on column clipLimitX >> 16 or row clipLimitY >> 16, one past the
// raster: such a point is not plotted, as the line rasteriser plots no pixel
// there either.
#include "driver/state.h"
#include "render/primitives.h"
#include "render/shade_lookup.h"

namespace {

// Depth forms draw only over a strictly farther stored depth.
template <bool Smooth, bool Depth>
int32_t drawPoints(PolygonRecord* polygon, int32_t backFacing) {
  const MaterialRecord* const material = polygon->material;
  if (backFacing && !(material->renderFlags & kRenderTwoSided)) return 0;
  const int32_t colour = material->colour;
  uint8_t value = 0;
  if constexpr (!Smooth) value = flatShade(colour, polygon->light);
  VertexRecord* const* const vertices = polygonVertices(polygon);
  uint8_t* const* const rows = driverState.currentRowTable;
  // Unsigned, so that a negative position is past the raster as well.
  const uint32_t columns = static_cast<uint32_t>(integerPart(driverState.clipLimitX));
  const uint32_t rowCount = static_cast<uint32_t>(integerPart(driverState.clipLimitY));
  for (int32_t k = 0; k < polygon->vertexCount; ++k) {
    const VertexRecord* const v = vertices[k];
    if (v->outcode & 0x3F) continue;
    const int32_t x = integerPart(v->x);
    const int32_t y = integerPart(v->y);
    if (static_cast<uint32_t>(x) >= columns || static_cast<uint32_t>(y) >= rowCount) continue;
    if constexpr (Smooth) value = flatShade(colour, v->light);
    if constexpr (Depth) {
      uint32_t* const z =
          reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(driverState.zBuffer) +
                                      y * driverState.zBufferPitch) +
          x;
      if (!(*z < v->z)) continue;
      *z = v->z;
    }
    rows[y][x] = value;
  }
  return 0;
}

}  // namespace

int32_t DrawPointsFlat(PolygonRecord* polygon, int32_t backFacing) {
  return drawPoints<false, false>(polygon, backFacing);
}
int32_t DrawPointsFlatDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawPoints<false, true>(polygon, backFacing);
}
int32_t DrawPointsSmooth(PolygonRecord* polygon, int32_t backFacing) {
  return drawPoints<true, false>(polygon, backFacing);
}
int32_t DrawPointsSmoothDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawPoints<true, true>(polygon, backFacing);
}
