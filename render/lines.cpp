// Outlines, polylines and the line rasteriser beneath them.
#include "render/lines.h"

#include "driver/state.h"
#include "render/primitives.h"
#include "render/shade_lookup.h"

namespace {

constexpr int32_t kIntegerMask = static_cast<int32_t>(0xFFFF0000u);

template <bool Depth>
void lineRows(const VertexRecord* first, const VertexRecord* second, const MaterialRecord* material,
              const int32_t* light) {
  int32_t xs = first->x & kIntegerMask;
  int32_t ys = first->y & kIntegerMask;
  uint32_t zs = first->z;
  int32_t xe = second->x & kIntegerMask;
  int32_t ye = second->y & kIntegerMask;
  uint32_t ze = second->z;
  if (xe < xs) {
    const int32_t x = xs, y = ys;
    const uint32_t z = zs;
    xs = xe, ys = ye, zs = ze;
    xe = x, ye = y, ze = z;
  }

  // Ends on the far raster edges are pulled in by one unit so that no pixel
  // of the column or row past the raster is written; a segment along one of
  // those edges draws nothing.
  const int32_t limitX = driverState.clipLimitX;
  const int32_t limitY = driverState.clipLimitY;
  if (xe == limitX) {
    if (xs == limitX) return;
    const int64_t height = static_cast<int64_t>(ye) - ys;
    if ((height < 0 ? -height : height) > static_cast<int64_t>(xe) - xs) --xe;
  }
  if (ys == limitY || ye == limitY) {
    if (ys == ye) return;
    if (ys == limitY) {
      --ys;
    } else if (wrapSub(xe, xs) > wrapSub(ye, ys)) {
      --ye;
    }
  }

  const int32_t dx = wrapSub(xe, xs);
  const int32_t dy = wrapSub(ye, ys);
  const int32_t columns = static_cast<int16_t>(static_cast<uint16_t>(dx >> 16));
  int32_t rows = static_cast<int16_t>(static_cast<uint16_t>(dy >> 16));
  if (rows < 0) rows = -rows;
  const int32_t n = columns > rows ? columns : rows;

  const uint8_t colour = flatShade(material->colour, *light);
  uint8_t* const* const rowTable = driverState.currentRowTable;
  uint8_t* const depthBase = reinterpret_cast<uint8_t*>(driverState.zBuffer);
  const int32_t depthPitch = driverState.zBufferPitch;
  uint32_t x = static_cast<uint32_t>(xs);
  uint32_t y = static_cast<uint32_t>(ys);
  uint32_t z = zs;
  uint32_t xStep = 0, yStep = 0, zStep = 0;
  if (n > 0) {
    xStep = static_cast<uint32_t>(dx / n);
    yStep = static_cast<uint32_t>(dy / n);
    zStep = static_cast<uint32_t>(wrapSub(static_cast<int32_t>(ze), static_cast<int32_t>(zs)) / n);
  }
  // n points from the start: the end itself is never plotted (one point when
  // the two ends share a pixel).
  const int32_t points = n > 0 ? n : 1;
  for (int32_t i = 0; i < points; ++i) {
    const int32_t column = static_cast<int32_t>(x) >> 16;
    const int32_t row = static_cast<int32_t>(y) >> 16;
    if constexpr (Depth) {
      uint32_t* const stored = reinterpret_cast<uint32_t*>(depthBase + row * depthPitch) + column;
      if (*stored <= z) {
        *stored = z;
        rowTable[row][column] = colour;
      }
      z += zStep;
    } else {
      rowTable[row][column] = colour;
    }
    x += xStep;
    y += yStep;
  }
}

using LineFn = void (*)(const VertexRecord*, const VertexRecord*, const MaterialRecord*,
                        const int32_t*);

// A closed outline: each vertex to the one before it, P0 to the last. Smooth
// forms take the whole outline in P0's light, stored as the polygon's.
template <bool Smooth>
int32_t drawOutline(PolygonRecord* polygon, int32_t backFacing, LineFn line) {
  const int32_t n = polygon->vertexCount;
  VertexRecord* const* const vertices = polygonVertices(polygon);
  // Written before the back-face test, so the polygon's light changes even when nothing is drawn.
  if (Smooth && n > 0) polygon->light = vertices[0]->light;
  const MaterialRecord* const material = polygon->material;
  if (backFacing && !(material->renderFlags & kRenderTwoSided)) return 0;
  if (n <= 0) return 0;
  // Starting from the last vertex closes the outline. A single vertex is joined to itself, which
  // gives at most one pixel.
  const VertexRecord* previous = vertices[n - 1];
  for (int32_t i = 0; i < n; ++i) {
    const VertexRecord* const current = vertices[i];
    // A segment is skipped only when both ends share one of the low six outcode bits: 0x01 with
    // 0x03 leaves 0x01 and is skipped, 0x01 with 0x02 leaves 0 and is drawn.
    if (!(current->outcode & previous->outcode & 0x3F)) {
      line(current, previous, material, &polygon->light);
    }
    previous = current;
  }
  return 0;
}

// An open polyline: each vertex to the one before it; backFacing is ignored.
template <bool Smooth>
int32_t drawPolyline(PolygonRecord* polygon, LineFn line) {
  const int32_t n = polygon->vertexCount;
  VertexRecord* const* const vertices = polygonVertices(polygon);
  if (Smooth && n > 0) polygon->light = vertices[0]->light;
  // Starting at 1 leaves the figure open, and a list of one vertex or none draws nothing.
  for (int32_t i = 1; i < n; ++i) {
    const VertexRecord* const current = vertices[i];
    const VertexRecord* const previous = vertices[i - 1];
    if (!(current->outcode & previous->outcode & 0x3F)) {
      line(current, previous, polygon->material, &polygon->light);
    }
  }
  return 0;
}

}  // namespace

void rasteriseLine(const VertexRecord* first, const VertexRecord* second,
                   const MaterialRecord* material, const int32_t* light) {
  lineRows<false>(first, second, material, light);
}
void rasteriseLineDepth(const VertexRecord* first, const VertexRecord* second,
                        const MaterialRecord* material, const int32_t* light) {
  lineRows<true>(first, second, material, light);
}

// In this and the following wrappers the template argument settles whose light is used, and the
// function passed settles whether depth is tested.
int32_t DrawOutlineFlat(PolygonRecord* polygon, int32_t backFacing) {
  return drawOutline<false>(polygon, backFacing, rasteriseLine);
}
int32_t DrawOutlineFlatDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawOutline<false>(polygon, backFacing, rasteriseLineDepth);
}
int32_t DrawOutlineSmooth(PolygonRecord* polygon, int32_t backFacing) {
  return drawOutline<true>(polygon, backFacing, rasteriseLine);
}
int32_t DrawOutlineSmoothDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawOutline<true>(polygon, backFacing, rasteriseLineDepth);
}
int32_t DrawPolylineFlat(PolygonRecord* polygon, int32_t) {
  return drawPolyline<false>(polygon, rasteriseLine);
}
int32_t DrawPolylineFlatDepth(PolygonRecord* polygon, int32_t) {
  return drawPolyline<false>(polygon, rasteriseLineDepth);
}
int32_t DrawPolylineSmooth(PolygonRecord* polygon, int32_t) {
  return drawPolyline<true>(polygon, rasteriseLine);
}
int32_t DrawPolylineSmoothDepth(PolygonRecord* polygon, int32_t) {
  return drawPolyline<true>(polygon, rasteriseLineDepth);
}
