// The texture accumulators of an exact span and the ExpTable positions that
// step them: uv = (u, v) in one SSE2 register, u += uExp[offset] and
// v += vExp[offset] per pixel, the offset looked up from the denominator's
// top nine bits in lookupOffsets.
#ifndef ZADI_PERSPECTIVE_EXACT_ACCUMULATORS_H
#define ZADI_PERSPECTIVE_EXACT_ACCUMULATORS_H

#include <emmintrin.h>

#include <cstdint>

#include "driver/state.h"
#include "perspective/perspective_tables.h"
#include "render/span_block.h"

namespace persp_spans {

// The ExpTable positions of an exact span's two coordinates.
struct ExpPointers {
  const uint32_t* u;
  const uint32_t* v;
};

// Both positions an octave down, kept inside the table (a falling coordinate
// reads the negated table). Out of line: renormalisations are rare, and the
// tables' addresses then take no register in the span's loop.
template <bool UFalls, bool VFalls>
__attribute__((noinline)) ExpPointers octaveDown(ExpPointers p) {
  const uint32_t* const uBase = UFalls ? driverState.negatedExpTable : driverState.ExpTable;
  const uint32_t* const vBase = VFalls ? driverState.negatedExpTable : driverState.ExpTable;
  const int32_t uDown = static_cast<int32_t>(p.u - uBase) - 256;
  const int32_t vDown = static_cast<int32_t>(p.v - vBase) - 256;
  return {uBase + (uDown < kLowestExpPosition ? kLowestExpPosition : uDown),
          vBase + (vDown < kLowestExpPosition ? kLowestExpPosition : vDown)};
}

// An exact span's accumulators and table positions.
template <bool UFalls, bool VFalls>
struct ExactAccumulators {
  __m128i uv;
  const uint32_t* uExp;
  const uint32_t* vExp;
  // lookupOffsets is addressed from the u table pointer, `distance` entries
  // on, so that neither it nor the driver state takes a register in the
  // loops.
  uint32_t distance;
  int32_t offset;

  // From the block: a falling coordinate reads the negated table and adds
  // too; the first offset is the block's Denominator's.
  static ExactAccumulators seed(const SpanParameterBlock* b) {
    const uint32_t* const uExp =
        (UFalls ? driverState.negatedExpTable : driverState.ExpTable) + b->UExpPointer;
    const uint32_t* const vExp =
        (VFalls ? driverState.negatedExpTable : driverState.ExpTable) + b->VExpPointer;
    const int32_t* const lookupOffsets = driverState.lookupOffsets;
    return {
        _mm_setr_epi32(static_cast<int32_t>(b->UAccum), static_cast<int32_t>(b->VAccum), 0, 0),
        uExp, vExp,
        static_cast<uint32_t>(
            (reinterpret_cast<uintptr_t>(lookupOffsets) - reinterpret_cast<uintptr_t>(uExp)) / 4),
        lookupOffsets[b->Denominator >> 23]};
  }
  // The accumulators' step with the current offset.
  __attribute__((always_inline)) inline void step() {
    const __m128i duv = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(uExp[offset])),
                                           _mm_cvtsi32_si128(static_cast<int32_t>(vExp[offset])));
    uv = _mm_add_epi32(uv, duv);
  }
  // Both pointers an octave down; lookupOffsets stays where it is.
  __attribute__((always_inline)) inline void renormalise() {
    const ExpPointers down = octaveDown<UFalls, VFalls>({uExp, vExp});
    distance += static_cast<uint32_t>(uExp - down.u);
    uExp = down.u;
    vExp = down.v;
  }
  // The offset of lookupOffsets entry `entry - distance`.
  __attribute__((always_inline)) inline void lookUpEntry(uint32_t entry) {
    offset = *reinterpret_cast<const int32_t*>(reinterpret_cast<uintptr_t>(uExp) + 4 * entry);
  }
  // The offset of a denominator.
  __attribute__((always_inline)) inline void lookUp(uint32_t denominator) {
    lookUpEntry((denominator >> 23) + distance);
  }
  // u and v back into the block.
  void store(SpanParameterBlock* b) const {
    b->UAccum = static_cast<uint32_t>(_mm_cvtsi128_si32(uv));
    b->VAccum = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(uv, 4)));
  }
};

// The texel at the (jittered) accumulators `sampled`. Its index u' + 128 v'
// of (u', v') = (u >> 25, v >> 25): the top words of u and v side by side,
// each times 128 keeping the product's top word (a shift right by 9), then
// weighted and summed.
__attribute__((always_inline)) inline uint32_t texelAt(const uint8_t* texels, __m128i sampled) {
  const __m128i topWordShift = _mm_setr_epi16(128, 128, 0, 0, 0, 0, 0, 0);
  const __m128i indexWeights = _mm_setr_epi16(1, 128, 0, 0, 0, 0, 0, 0);
  const __m128i columnRow =
      _mm_mulhi_epu16(_mm_shufflelo_epi16(sampled, _MM_SHUFFLE(3, 3, 3, 1)), topWordShift);
  return static_cast<uint32_t>(texels[_mm_cvtsi128_si32(_mm_madd_epi16(columnRow, indexWeights))]);
}

}  // namespace persp_spans

#endif
