// Fan rasterisers: setup of one untextured triangle into the
// SpanParameterBlock, then its span routine once or twice.
#include "render/rasterise.h"

#include "driver/state.h"
#include "render/shade_lookup.h"
#include "render/shaded_spans.h"
#include "render/triangle_setup.h"

namespace {

// Prepares one untextured triangle and has its rows drawn by the span routine passed in. The edges
// come first, because light, depth and dither all start from the sorted vertices in the
// TriangleShape; the results go into the shared spanBlock, which the span routine reads and
// advances. The three template flags must match that routine, since a field whose flag is off is
// not written and keeps the value of an earlier triangle.
template <bool Smooth, bool ScreenDoor, bool Depth>
void rasteriseShaded(const PolygonRecord* polygon, const VertexRecord* a, const VertexRecord* b,
                     const VertexRecord* c, SpanRoutine span) {
  TriangleShape s;
  // A false result ends the triangle before the shading and depth fields are written.
  if (!setupTriangleEdges(a, b, c, &s)) return;
  SpanParameterBlock& block = spanBlock;
  const MaterialRecord* material = polygon->material;
  const int32_t colour = material->colour;

  QuantitySteps light{};
  if constexpr (Smooth) {
    light = quantitySteps<LightRule>(s, smoothLight(colour, s.top->light),
                                     smoothLight(colour, s.next->light),
                                     smoothLight(colour, s.prev->light));
    // The row holds the high part of the table offset and the light the low part. Colour 0x1240
    // with light 0x080000 gives page 0x1200 and smooth light 0x4800; its high byte 0x48 then reads
    // entry 0x1248, level 8 of the ramp.
    block.ShadeRow = smoothShadeRow(colour);
    block.LeftParam = static_cast<uint32_t>(light.start);
    block.LeftParamStep = light.rowStep;
    block.ParamStep = light.pixelStep;
  } else {
    // Colour 0x1260 has bit 5 set, so light 0x050000 is mirrored to 0x1A0000 and entry 0x127A is
    // read.
    block.FlatColour = flatShade(colour, polygon->light);
  }
  if constexpr (Smooth || ScreenDoor) {
    // Only the top row picks a table entry, row 13 taking entry 5; the span routine derives the
    // seeds of later rows.
    block.DitherRowSeed = driverState.RowDither[s.topY & 7];
  }
  if constexpr (ScreenDoor) block.Opacity = material->opacity;

  QuantitySteps depth{};
  if constexpr (Depth) {
    depth = quantitySteps<DepthRule>(s, static_cast<int32_t>(s.top->z),
                                     static_cast<int32_t>(s.next->z),
                                     static_cast<int32_t>(s.prev->z));
    block.LeftDepth = static_cast<uint32_t>(depth.start);
    block.LeftDepthStep = depth.rowStep;
    block.DepthStep = depth.pixelStep;
    setupDepthRows(s);
  }

  // The callback changes only the per-row steps; ParamStep and DepthStep hold for the whole
  // triangle.
  walkTriangleRows(s, span, [&] {
    if constexpr (Smooth) block.LeftParamStep = light.restartRowStep;
    if constexpr (Depth) block.LeftDepthStep = depth.restartRowStep;
  });
}

}  // namespace

void RasteriseFlat(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  rasteriseShaded<false, false, false>(polygon, a, b, c, FlatSpan);
}
void RasteriseFlatDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                        VertexRecord* c) {
  rasteriseShaded<false, false, true>(polygon, a, b, c, FlatDepthSpan);
}
void RasteriseFlatScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c) {
  rasteriseShaded<false, true, false>(polygon, a, b, c, FlatScreenDoorSpan);
}
void RasteriseFlatScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c) {
  rasteriseShaded<false, true, true>(polygon, a, b, c, FlatScreenDoorDepthSpan);
}
void RasteriseSmooth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  rasteriseShaded<true, false, false>(polygon, a, b, c, SmoothSpan);
}
void RasteriseSmoothDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                          VertexRecord* c) {
  rasteriseShaded<true, false, true>(polygon, a, b, c, SmoothDepthSpan);
}
void RasteriseSmoothScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                               VertexRecord* c) {
  rasteriseShaded<true, true, false>(polygon, a, b, c, SmoothScreenDoorSpan);
}
void RasteriseSmoothScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                    VertexRecord* c) {
  rasteriseShaded<true, true, true>(polygon, a, b, c, SmoothScreenDoorDepthSpan);
}
