// The ten opaque families: a SpanVariantTable each and one of the three row
// loops.
#include "perspective/persp_families.h"

#include "perspective/persp_spans.h"

namespace {

using namespace texture_forms::persp;

// The row loop is handed nothing but the block, so the table pointer stored there is what ties the
// loop to the spans of family F.
template <class F>
void runFamily(SpanParameterBlock* block, void (*rowLoop)(SpanParameterBlock*)) {
  // Has to be set before the loop call below, or the loop would run with whatever table the block
  // held.
  block->VariantTable = &perspVariantTable<F>;
  rowLoop(block);
}

}  // namespace

void PerspSpansUnlit(SpanParameterBlock* block) { runFamily<Unlit>(block, PerspRowLoop); }
void PerspSpansFlatLit(SpanParameterBlock* block) { runFamily<FlatLit>(block, PerspRowLoop); }
void PerspSpansUnlitDepth(SpanParameterBlock* block) {
  runFamily<UnlitDepth>(block, PerspRowLoopDepth);
}
void PerspSpansFlatLitDepth(SpanParameterBlock* block) {
  runFamily<FlatLitDepth>(block, PerspRowLoopDepth);
}
// From here on every family uses noise, for its light or its fetch, and all go through the Full
// loop, with or without a depth test.
void PerspSpansSmoothLit(SpanParameterBlock* block) {
  runFamily<SmoothLit>(block, PerspRowLoopFull);
}
void PerspSpansSmoothLitDepth(SpanParameterBlock* block) {
  runFamily<SmoothLitDepth>(block, PerspRowLoopFull);
}
void PerspSpansUnlitDithered(SpanParameterBlock* block) {
  runFamily<UnlitDithered>(block, PerspRowLoopFull);
}
void PerspSpansFlatLitDithered(SpanParameterBlock* block) {
  runFamily<FlatLitDithered>(block, PerspRowLoopFull);
}
void PerspSpansUnlitDitheredDepth(SpanParameterBlock* block) {
  runFamily<UnlitDitheredDepth>(block, PerspRowLoopFull);
}
void PerspSpansFlatLitDitheredDepth(SpanParameterBlock* block) {
  runFamily<FlatLitDitheredDepth>(block, PerspRowLoopFull);
}
