// The perspective span engine: row loops that step both edges, divide once
// per edge per row for the texture coordinates at the span's two ends, and
// hand each span to one of the ten routines of the family's SpanVariantTable:
// linearly between the ends when q hardly changes across the span, else
// exactly, with a forward-differenced denominator and a division done as a
// subtraction of logarithms (LogTable, ExpTable).
//
// Block fields the row loops read and step, per row, before the row's span:
//   LeftX, RightX      16.16, += LeftXStep, RightXStep
//   LeftQ, RightQ      uint32 q, += LeftQStep, RightQStep
//   Left/RightUQ, VQ   int32 (u >> Shift) * (q >> 16), += their steps
//   LeftParam          8.8 light of the starting edge (full loop), += LeftParamStep
//   LeftDepth          uint32 depth of the starting edge (depth loops), += LeftDepthStep
// and write LeftU, LeftV, RightU, RightV (16.16): UQ / (q >> 16) << Shift,
// unsigned 32-by-16-bit, a zero divisor counting as 1.
// A span covers columns LeftX >> 16 to (RightX >> 16) - 1 and is drawn from
// its left end, or from its right end when DrawRightToLeft is 1.
#ifndef ZADI_PERSPECTIVE_SPAN_ENGINE_H
#define ZADI_PERSPECTIVE_SPAN_ENGINE_H

#include <cstdint>

#include "render/span_block.h"

using PerspSpanRoutine = void (*)(SpanParameterBlock* block);

// Entries 0 to 7: the exact-path routines by VariantIndex = DrawRightToLeft
// + 2 (v falls along the drawing direction) + 4 (u falls); 8: the linear
// path left to right; 9: right to left.
struct SpanVariantTable {
  PerspSpanRoutine routine[10];
};

constexpr int32_t kLinearLeftToRight = 8;
constexpr int32_t kLinearRightToLeft = 9;

// A span whose q falls by at least this much from its start to its end is
// drawn on the exact path.
constexpr int32_t kLinearThreshold = 1 << 23;

// The span's working values on entry to its routine, besides the block's
// edges and rows: SpanLength; linear path: UStep, VStep, UAccum, VAccum;
// exact path: Denominator and its steps, UExpPointer, VExpPointer (ExpTable
// positions without the lookup offset), UAccum, VAccum.
//
// Exact-path setup of a span of n pixels from q = qs down to qe, start
// coordinates (su, sv), end (eu, ev); returns the VariantIndex.
int32_t exactPathSetup(SpanParameterBlock* block, uint32_t qs, uint32_t qe, int32_t n, int32_t su,
                       int32_t sv, int32_t eu, int32_t ev);

// Linear-path setup: steps of ((end - start) << 8) / n << 8 accumulator units.
void linearPathSetup(SpanParameterBlock* block, int32_t n, int32_t su, int32_t sv, int32_t eu,
                     int32_t ev);

// The three row loops of the opaque families, running RowCount rows through
// block->VariantTable: PerspRowLoop (no light, no depth), PerspRowLoopDepth
// (depth), PerspRowLoopFull (light, depth and the dither seed).
void PerspRowLoop(SpanParameterBlock* block);
void PerspRowLoopDepth(SpanParameterBlock* block);
void PerspRowLoopFull(SpanParameterBlock* block);

// The row loop of the screen-door routines: steps everything the full loop
// steps, and takes the linear path when q rises along the span or its two
// ends agree in their top ten bits.
void PerspScreenDoorRowLoop(SpanParameterBlock* block);

// Whether a span from q = qs to qe takes the exact path.
inline bool exactPath(uint32_t qs, uint32_t qe) {
  return static_cast<int32_t>(qs - qe) >= kLinearThreshold;
}
inline bool screenDoorExactPath(uint32_t qs, uint32_t qe) {
  if (static_cast<int32_t>(qe - qs) > 0) return false;
  return ((qs ^ qe) & 0xFFC00000u) != 0;
}

#endif
