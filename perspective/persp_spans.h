// The perspective span routines: one template over the family's form
// (texture_forms::persp), the path, the drawing direction and the signs of
// the two coordinate differences. Each family's SpanVariantTable holds ten
// instantiations (perspVariantTable). The pixel stage (PerspPixels) is shared
// by the two paths' spans, linearSpan and exactSpan; perspSpan chooses.
//
// perspSpan<F, Exact, RightToLeft, VFalls, UFalls>(block) draws SpanLength
// pixels of the row at RowAddress, from column LeftX >> 16 up to
// (RightX >> 16) - 1, or from (RightX >> 16) - 1 down to LeftX >> 16.
// Accumulators, per pixel, with the texel at
// TexelBase[(VAccum >> 25) * 128 + (UAccum >> 25)]:
//   UAccum, VAccum   uint32, one texture width = 2^32 (16.16 << 16), wrapping.
//   linear path      += UStep, VStep (uint32 units, signed); opaque families
//                    step before the fetch, screen-door ones after it.
//   exact path       += ExpTable[pointer + offset], or, where the coordinate
//                    falls, the negated table's entry; then the Denominator (1.0 at
//                    bit 31) -= DenominatorStep, renormalised by doubling it,
//                    its steps, and moving both pointers an octave (256)
//                    down when bit 31 clears; DenominatorStep -=
//                    DenominatorStep2; offset = 256 + LogTable[bits 30..23],
//                    or 0 while bit 31 stays clear.
// The pixel stage is in persp_pixels.h, the paths in linear_span.h and
// exact_span.h.
#ifndef ZADI_PERSPECTIVE_PERSP_SPANS_H
#define ZADI_PERSPECTIVE_PERSP_SPANS_H

#include <cstdint>

#include "perspective/exact_span.h"
#include "perspective/linear_span.h"
#include "perspective/persp_pixels.h"
#include "perspective/span_engine.h"
#include "render/span_block.h"
#include "render/texture_form.h"

// A span of a family on one path; smooth-lit spans whose light would leave
// the pages clamp it.
template <class F, bool Exact, bool RightToLeft, bool VFalls = false, bool UFalls = false>
void perspSpan(SpanParameterBlock* b) {
  using namespace persp_spans;
  if constexpr (F::kLight == Lighting::Smooth) {
    if (!lightStaysOnPages(b->LightValue, b->ParamStep, b->SpanLength)) {
      if constexpr (Exact) {
        exactSpan<F, RightToLeft, VFalls, UFalls, true>(b);
      } else {
        linearSpan<F, RightToLeft, true>(b);
      }
      return;
    }
  }
  if constexpr (Exact) {
    exactSpan<F, RightToLeft, VFalls, UFalls, false>(b);
  } else {
    linearSpan<F, RightToLeft, false>(b);
  }
}

// The ten routines of a family, in SpanVariantTable order.
template <class F>
constexpr SpanVariantTable perspVariantTable = {{
    perspSpan<F, true, false, false, false>,  // 0: left to right, v and u rise
    perspSpan<F, true, true, false, false>,   // 1: right to left
    perspSpan<F, true, false, true, false>,   // 2: v falls
    perspSpan<F, true, true, true, false>,    // 3
    perspSpan<F, true, false, false, true>,   // 4: u falls
    perspSpan<F, true, true, false, true>,    // 5
    perspSpan<F, true, false, true, true>,    // 6: both fall
    perspSpan<F, true, true, true, true>,     // 7
    perspSpan<F, false, false>,               // 8: linear, left to right
    perspSpan<F, false, true>,                // 9: linear, right to left
}};

#endif
