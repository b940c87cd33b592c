// The untextured fan rasterisers: one triangle of a polygon fan each, with
// the triangle-handler signature (polygon, vertices A, B, C in winding order):
// the setup of one triangle into the SpanParameterBlock, then its span
// routine once or twice. Inline, so that a polygon operation runs its
// rasteriser without a call per triangle.
#ifndef ZADI_RENDER_RASTERISE_H
#define ZADI_RENDER_RASTERISE_H

#include "driver/records.h"
#include "driver/state.h"
#include "render/shade_lookup.h"
#include "render/shaded_spans.h"
#include "render/triangle_setup.h"

namespace rasterise_detail {

// `Span` calls the span routine; a lambda rather than a pointer, so that the
// routine is drawn inline.
template <bool Smooth, bool ScreenDoor, bool Depth, class Span>
void rasteriseShaded(const PolygonRecord* polygon, const VertexRecord* a, const VertexRecord* b,
                     const VertexRecord* c, Span span) {
  SpanParameterBlock& block = spanBlock;
  const MaterialRecord* material = polygon->material;
  const int32_t colour = material->colour;
  // The flat colour before the setup, while the polygon is at hand.
  if constexpr (!Smooth) block.FlatColour = flatShade(colour, polygon->light);
  TriangleShape s;
  if (!setupTriangleEdges(a, b, c, &s)) return;

  QuantitySteps light{};
  if constexpr (Smooth) {
    light = quantitySteps<LightRule>(s, smoothLight(colour, s.top->light),
                                     smoothLight(colour, s.next->light),
                                     smoothLight(colour, s.prev->light));
    block.ShadeRow = smoothShadeRow(colour);
    block.LeftParam = static_cast<uint32_t>(light.start);
    block.LeftParamStep = light.rowStep;
    block.ParamStep = light.pixelStep;
  }
  if constexpr (Smooth || ScreenDoor) {
    block.DitherRowSeed = driverState.RowDither[s.topY & 7];
  }
  if constexpr (ScreenDoor) block.Opacity = material->opacity;

  QuantitySteps depth{};
  if constexpr (Depth) depth = setupDepth(s);

  walkTriangleRows(s, span, [&] {
    if constexpr (Smooth) block.LeftParamStep = light.restartRowStep;
    if constexpr (Depth) block.LeftDepthStep = depth.restartRowStep;
  });
}

}  // namespace rasterise_detail

inline void RasteriseFlat(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                          VertexRecord* c) {
  rasterise_detail::rasteriseShaded<false, false, false>(
      polygon, a, b, c, [](SpanParameterBlock* block) { FlatSpan(block); });
}
inline void RasteriseFlatDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                               VertexRecord* c) {
  rasterise_detail::rasteriseShaded<false, false, true>(
      polygon, a, b, c, [](SpanParameterBlock* block) { FlatDepthSpan(block); });
}
inline void RasteriseFlatScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                    VertexRecord* c) {
  rasterise_detail::rasteriseShaded<false, true, false>(
      polygon, a, b, c, [](SpanParameterBlock* block) { FlatScreenDoorSpan(block); });
}
inline void RasteriseFlatScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                         VertexRecord* c) {
  rasterise_detail::rasteriseShaded<false, true, true>(
      polygon, a, b, c, [](SpanParameterBlock* block) { FlatScreenDoorDepthSpan(block); });
}
inline void RasteriseSmooth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                            VertexRecord* c) {
  rasterise_detail::rasteriseShaded<true, false, false>(
      polygon, a, b, c, [](SpanParameterBlock* block) { SmoothSpan(block); });
}
inline void RasteriseSmoothDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                 VertexRecord* c) {
  rasterise_detail::rasteriseShaded<true, false, true>(
      polygon, a, b, c, [](SpanParameterBlock* block) { SmoothDepthSpan(block); });
}
inline void RasteriseSmoothScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                      VertexRecord* c) {
  rasterise_detail::rasteriseShaded<true, true, false>(
      polygon, a, b, c, [](SpanParameterBlock* block) { SmoothScreenDoorSpan(block); });
}
inline void RasteriseSmoothScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                           VertexRecord* c) {
  rasterise_detail::rasteriseShaded<true, true, true>(
      polygon, a, b, c, [](SpanParameterBlock* block) { SmoothScreenDoorDepthSpan(block); });
}

#endif
