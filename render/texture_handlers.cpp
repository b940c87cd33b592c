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

// The handler of a form: the setup its parts need, then its named span
// routine `Span`, called directly so that the routine is drawn inline.
template <class Form, void (*Span)(SpanParameterBlock*)>
void textureTriangle(const PolygonRecord* polygon, const VertexRecord* a, const VertexRecord* b,
                     const VertexRecord* c) {
  constexpr Lighting Lit = Form::kLight;
  // The block is one global shared with the span routines, so a field this form skips still holds
  // what an earlier triangle left there. Whatever `Span` reads has to be stored before the row
  // walk below.
  SpanParameterBlock& block = spanBlock;
  const MaterialRecord* material = polygon->material;
  // What the material and polygon give, before the setup, while they are at
  // hand.
  block.TexelBase = material->texture->texels;
  // A flat form has one light for the polygon, so its page is settled here, outside the span loop.
  // Unlit forms leave ShadeRow untouched.
  if constexpr (Lit == Lighting::Flat) block.ShadeRow = flatLightPage(polygon->light);
  // Smooth light changes from pixel to pixel, so ShadeRow is the start of the whole table and the
  // running light picks the page.
  if constexpr (Lit == Lighting::Smooth) block.ShadeRow = driverState.textureShadeTable;
  if constexpr (Form::kScreenDoor) block.Opacity = material->opacity;

  TriangleShape s;
  // On false the handler ends without drawing, though the material fields above are already
  // overwritten. The step calculations below need the filled `s`, so they must stay after this
  // call.
  if (!setupTriangleEdges(a, b, c, &s)) return;
  // LeftParam carries the packed texture coordinates here, which is why the smooth light of these
  // forms goes to LeftLight instead of LeftParam.
  const QuantitySteps texture = packedTextureSteps(s);
  block.LeftParam = static_cast<uint32_t>(texture.start);
  block.LeftParamStep = texture.rowStep;
  block.ParamStep = texture.pixelStep;

  // Declared for every form, since the restart lambda names it even where its `if constexpr`
  // branch is discarded.
  QuantitySteps light{};
  if constexpr (Lit == Lighting::Smooth) {
    light = texturedLightSteps(s);
    block.LeftLight = light.start;
    block.LeftLightStep = light.rowStep;
    block.LightStep = light.pixelStep;
  }
  // The mask picks one of eight seeds by the top row: topY 13 gives entry 5. Smooth forms need the
  // seed even with nearest sampling, because their light is dithered.
  if constexpr (Form::kNoise) block.DitherRowSeed = driverState.RowDither[s.topY & 7];

  QuantitySteps depth{};
  if constexpr (Form::kHasDepth) depth = setupDepth(s);

  // The second callback swaps only the per-row steps of the left edge. The running values are not
  // reset, so they carry on from where the rows before left them, and ParamStep and LightStep stay
  // as they are for the whole triangle.
  walkTriangleRows(
      s, [](SpanParameterBlock* rows) { Span(rows); },
      [&] {
        block.LeftParamStep = texture.restartRowStep;
        if constexpr (Lit == Lighting::Smooth) block.LeftLightStep = light.restartRowStep;
        if constexpr (Form::kHasDepth) block.LeftDepthStep = depth.restartRowStep;
      });
}

}  // namespace

using namespace texture_forms::linear;

// Form and span routine must be changed together: the form decides which block fields are filled,
// the routine which are read, and a mismatched pair would still compile.
void TexLinearUnlit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  textureTriangle<Unlit, TexLinearUnlitSpan>(polygon, a, b, c);
}
void TexLinearUnlitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                         VertexRecord* c) {
  textureTriangle<UnlitDepth, TexLinearUnlitDepthSpan>(polygon, a, b, c);
}
void TexLinearFlatLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  textureTriangle<FlatLit, TexLinearFlatLitSpan>(polygon, a, b, c);
}
void TexLinearFlatLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                           VertexRecord* c) {
  textureTriangle<FlatLitDepth, TexLinearFlatLitDepthSpan>(polygon, a, b, c);
}
void TexLinearSmoothLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  textureTriangle<SmoothLit, TexLinearSmoothLitSpan>(polygon, a, b, c);
}
// This form's depth test is Strict, where the unlit and flat-lit depth forms without dither or
// screen door use Inclusive. The setup is the same for both, as it asks only for kHasDepth.
void TexLinearSmoothLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c) {
  textureTriangle<SmoothLitDepth, TexLinearSmoothLitDepthSpan>(polygon, a, b, c);
}
// The seed is loaded here for the sake of sampling: the dither byte moves the texture coordinates,
// not the light.
void TexLinearUnlitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                            VertexRecord* c) {
  textureTriangle<UnlitDithered, TexLinearUnlitDitheredSpan>(polygon, a, b, c);
}
void TexLinearUnlitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                 VertexRecord* c) {
  textureTriangle<UnlitDitheredDepth, TexLinearUnlitDitheredDepthSpan>(polygon, a, b, c);
}
void TexLinearFlatLitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                              VertexRecord* c) {
  textureTriangle<FlatLitDithered, TexLinearFlatLitDitheredSpan>(polygon, a, b, c);
}
void TexLinearFlatLitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                   VertexRecord* c) {
  textureTriangle<FlatLitDitheredDepth, TexLinearFlatLitDitheredDepthSpan>(polygon, a, b, c);
}
// Screen door alone also sets kNoise, so this form stores both Opacity and the seed it is compared
// through.
void TexLinearUnlitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                              VertexRecord* c) {
  textureTriangle<UnlitScreenDoor, TexLinearUnlitScreenDoorSpan>(polygon, a, b, c);
}
void TexLinearUnlitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                   VertexRecord* c) {
  textureTriangle<UnlitScreenDoorDepth, TexLinearUnlitScreenDoorDepthSpan>(polygon, a, b, c);
}
void TexLinearFlatLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                VertexRecord* c) {
  textureTriangle<FlatLitScreenDoor, TexLinearFlatLitScreenDoorSpan>(polygon, a, b, c);
}
void TexLinearFlatLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                     VertexRecord* c) {
  textureTriangle<FlatLitScreenDoorDepth, TexLinearFlatLitScreenDoorDepthSpan>(polygon, a, b, c);
}
void TexLinearSmoothLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c) {
  textureTriangle<SmoothLitScreenDoor, TexLinearSmoothLitScreenDoorSpan>(polygon, a, b, c);
}
// This form takes every optional branch of the setup except the flat light page.
void TexLinearSmoothLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                       VertexRecord* c) {
  textureTriangle<SmoothLitScreenDoorDepth, TexLinearSmoothLitScreenDoorDepthSpan>(polygon, a, b,
                                                                                   c);
}
