// The linear texture handlers: the shared triangle setup with the quantities
// each handler needs (packed texture coordinates always; the light page or
// the smooth light; the dither seed; the opacity; depth), then its span
// routine once or twice.
#include "render/texture_handlers.h"

#include "driver/state.h"
#include "render/light_page.h"
#include "render/texture_spans.h"
#include "render/triangle_setup.h"

namespace {

enum class Light { Unlit, Flat, Smooth };

// `Span` calls the span routine; a lambda rather than a pointer, so that the
// routine is drawn inline.
template <Light Lit, bool Dithered, bool ScreenDoor, bool Depth, class Span>
void textureTriangle(const PolygonRecord* polygon, const VertexRecord* a, const VertexRecord* b,
                     const VertexRecord* c, Span span) {
  SpanParameterBlock& block = spanBlock;
  const MaterialRecord* material = polygon->material;
  // What the material and polygon give, before the setup, while they are at
  // hand.
  block.TexelBase = material->texture->texels;
  if constexpr (Lit == Light::Flat) block.ShadeRow = flatLightPage(polygon->light);
  if constexpr (Lit == Light::Smooth) block.ShadeRow = driverState.textureShadeTable;
  if constexpr (ScreenDoor) block.Opacity = material->opacity;

  TriangleShape s;
  if (!setupTriangleEdges(a, b, c, &s)) return;
  const QuantitySteps texture = packedTextureSteps(s);
  block.LeftParam = static_cast<uint32_t>(texture.start);
  block.LeftParamStep = texture.rowStep;
  block.ParamStep = texture.pixelStep;

  QuantitySteps light{};
  if constexpr (Lit == Light::Smooth) {
    light = texturedLightSteps(s);
    block.LeftLight = light.start;
    block.LeftLightStep = light.rowStep;
    block.LightStep = light.pixelStep;
  }
  if constexpr (Lit == Light::Smooth || Dithered || ScreenDoor) {
    block.DitherRowSeed = driverState.RowDither[s.topY & 7];
  }

  QuantitySteps depth{};
  if constexpr (Depth) depth = setupDepth(s);

  walkTriangleRows(s, span, [&] {
    block.LeftParamStep = texture.restartRowStep;
    if constexpr (Lit == Light::Smooth) block.LeftLightStep = light.restartRowStep;
    if constexpr (Depth) block.LeftDepthStep = depth.restartRowStep;
  });
}

}  // namespace

void TexLinearUnlit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  textureTriangle<Light::Unlit, false, false, false>(polygon, a, b, c, [](SpanParameterBlock* block) { TexLinearUnlitSpan(block); });
}
void TexLinearUnlitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                         VertexRecord* c) {
  textureTriangle<Light::Unlit, false, false, true>(polygon, a, b, c, [](SpanParameterBlock* block) { TexLinearUnlitDepthSpan(block); });
}
void TexLinearFlatLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  textureTriangle<Light::Flat, false, false, false>(polygon, a, b, c, [](SpanParameterBlock* block) { TexLinearFlatLitSpan(block); });
}
void TexLinearFlatLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                           VertexRecord* c) {
  textureTriangle<Light::Flat, false, false, true>(polygon, a, b, c, [](SpanParameterBlock* block) { TexLinearFlatLitDepthSpan(block); });
}
void TexLinearSmoothLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                        VertexRecord* c) {
  textureTriangle<Light::Smooth, false, false, false>(polygon, a, b, c, [](SpanParameterBlock* block) { TexLinearSmoothLitSpan(block); });
}
void TexLinearSmoothLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c) {
  textureTriangle<Light::Smooth, false, false, true>(polygon, a, b, c,
                                                     [](SpanParameterBlock* block) { TexLinearSmoothLitDepthSpan(block); });
}
void TexLinearUnlitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                            VertexRecord* c) {
  textureTriangle<Light::Unlit, true, false, false>(polygon, a, b, c, [](SpanParameterBlock* block) { TexLinearUnlitDitheredSpan(block); });
}
void TexLinearUnlitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                 VertexRecord* c) {
  textureTriangle<Light::Unlit, true, false, true>(polygon, a, b, c,
                                                   [](SpanParameterBlock* block) { TexLinearUnlitDitheredDepthSpan(block); });
}
void TexLinearFlatLitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                              VertexRecord* c) {
  textureTriangle<Light::Flat, true, false, false>(polygon, a, b, c,
                                                   [](SpanParameterBlock* block) { TexLinearFlatLitDitheredSpan(block); });
}
void TexLinearFlatLitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                   VertexRecord* c) {
  textureTriangle<Light::Flat, true, false, true>(polygon, a, b, c,
                                                  [](SpanParameterBlock* block) { TexLinearFlatLitDitheredDepthSpan(block); });
}
void TexLinearUnlitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                              VertexRecord* c) {
  textureTriangle<Light::Unlit, false, true, false>(polygon, a, b, c,
                                                    [](SpanParameterBlock* block) { TexLinearUnlitScreenDoorSpan(block); });
}
void TexLinearUnlitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                   VertexRecord* c) {
  textureTriangle<Light::Unlit, false, true, true>(polygon, a, b, c,
                                                   [](SpanParameterBlock* block) { TexLinearUnlitScreenDoorDepthSpan(block); });
}
void TexLinearFlatLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                VertexRecord* c) {
  textureTriangle<Light::Flat, false, true, false>(polygon, a, b, c,
                                                   [](SpanParameterBlock* block) { TexLinearFlatLitScreenDoorSpan(block); });
}
void TexLinearFlatLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                     VertexRecord* c) {
  textureTriangle<Light::Flat, false, true, true>(polygon, a, b, c,
                                                  [](SpanParameterBlock* block) { TexLinearFlatLitScreenDoorDepthSpan(block); });
}
void TexLinearSmoothLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c) {
  textureTriangle<Light::Smooth, false, true, false>(polygon, a, b, c,
                                                     [](SpanParameterBlock* block) { TexLinearSmoothLitScreenDoorSpan(block); });
}
void TexLinearSmoothLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                       VertexRecord* c) {
  textureTriangle<Light::Smooth, false, true, true>(polygon, a, b, c,
                                                    [](SpanParameterBlock* block) { TexLinearSmoothLitScreenDoorDepthSpan(block); });
}
