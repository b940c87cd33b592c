// The span routines of the perspective screen-door handlers: the span engine
// with its own path test (linear when q rises along the span or its ends
// agree in their top ten bits), linear stepping after each sample, the
// dither byte from the B column table right to left, and the opacity test
// before a strict depth test.
#include "perspective/persp_families.h"
#include "perspective/persp_spans.h"

namespace {

template <class F>
void runScreenDoor(SpanParameterBlock* block) {
  block->VariantTable = &perspVariantTable<F>;
  PerspScreenDoorRowLoop(block);
}

}  // namespace

void PerspScreenDoorSpansUnlit(SpanParameterBlock* block) {
  runScreenDoor<texture_forms::persp::UnlitScreenDoor>(block);
}
void PerspScreenDoorSpansUnlitDepth(SpanParameterBlock* block) {
  runScreenDoor<texture_forms::persp::UnlitScreenDoorDepth>(block);
}
void PerspScreenDoorSpansFlatLit(SpanParameterBlock* block) {
  runScreenDoor<texture_forms::persp::FlatLitScreenDoor>(block);
}
void PerspScreenDoorSpansFlatLitDepth(SpanParameterBlock* block) {
  runScreenDoor<texture_forms::persp::FlatLitScreenDoorDepth>(block);
}
void PerspScreenDoorSpansSmoothLit(SpanParameterBlock* block) {
  runScreenDoor<texture_forms::persp::SmoothLitScreenDoor>(block);
}
void PerspScreenDoorSpansSmoothLitDepth(SpanParameterBlock* block) {
  runScreenDoor<texture_forms::persp::SmoothLitScreenDoorDepth>(block);
}
