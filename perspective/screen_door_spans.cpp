// The span routines of the perspective screen-door handlers: the span engine
// with its own path test (linear when q rises along the span or its ends
// agree in their top ten bits), linear stepping after each sample, the
// dither byte from the B column table right to left, and the opacity test
// before a strict depth test.
#include "perspective/persp_families.h"
#include "perspective/persp_spans.h"

namespace {

template <TexelLight Light, DepthTest Depth>
using ScreenDoor = PerspFamily<Light, Sampling::Nearest, Depth, true>;

template <class F>
void runScreenDoor(SpanParameterBlock* block) {
  block->VariantTable = &perspVariantTable<F>;
  PerspScreenDoorRowLoop(block);
}

}  // namespace

void PerspScreenDoorSpansUnlit(SpanParameterBlock* block) {
  runScreenDoor<ScreenDoor<TexelLight::None, DepthTest::None>>(block);
}
void PerspScreenDoorSpansUnlitDepth(SpanParameterBlock* block) {
  runScreenDoor<ScreenDoor<TexelLight::None, DepthTest::Strict>>(block);
}
void PerspScreenDoorSpansFlatLit(SpanParameterBlock* block) {
  runScreenDoor<ScreenDoor<TexelLight::Flat, DepthTest::None>>(block);
}
void PerspScreenDoorSpansFlatLitDepth(SpanParameterBlock* block) {
  runScreenDoor<ScreenDoor<TexelLight::Flat, DepthTest::Strict>>(block);
}
void PerspScreenDoorSpansSmoothLit(SpanParameterBlock* block) {
  runScreenDoor<ScreenDoor<TexelLight::Smooth, DepthTest::None>>(block);
}
void PerspScreenDoorSpansSmoothLitDepth(SpanParameterBlock* block) {
  runScreenDoor<ScreenDoor<TexelLight::Smooth, DepthTest::Strict>>(block);
}
