// The denominators of an exact span, D(t) with its step S(t) and second
// step S2 (D at 1.0 = bit 31): stepped pixel by pixel (PixelDenominator) or
// four pixels a turn in SSE2 lanes (DenominatorLanes), with the same bits.
// Either way a denominator that loses bit 31 renormalises: D, S and S2 are
// doubled, and the caller moves its table pointers an octave down.
#ifndef ZADI_PERSPECTIVE_DENOMINATOR_STEPS_H
#define ZADI_PERSPECTIVE_DENOMINATOR_STEPS_H

#include <emmintrin.h>

#include <cstdint>

namespace persp_spans {

constexpr uint32_t kNormalised = 0x80000000u;

// dens = (D, S, S2, 0): one subtraction of itself shifted by a lane steps the
// denominator and its step together, D -= S, S -= S2; doubling all three
// renormalises them.
struct PixelDenominator {
  __m128i dens;

  static PixelDenominator seed(uint32_t denominator, uint32_t step, uint32_t step2) {
    return {_mm_setr_epi32(static_cast<int32_t>(denominator), static_cast<int32_t>(step),
                           static_cast<int32_t>(step2), 0)};
  }
  // The next pixel's denominator.
  __attribute__((always_inline)) inline uint32_t step() {
    dens = _mm_sub_epi32(dens, _mm_srli_si128(dens, 4));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(dens));
  }
  __attribute__((always_inline)) inline void renormalise() { dens = _mm_slli_epi32(dens, 1); }
};

// Four pixels a turn: the denominators that the turn's four pixels leave,
// D(t + 1 + j) for j = 0 to 3, in the lanes of dl, and four times their
// steps, 4 S(t + 1 + j), in steps4. Without a renormalisation D and S are
// polynomials in t modulo 2^32:
//   D(t + 1 + j) = D(t) - (j + 1) S(t) + j (j + 1) / 2 S2,
//   S(t + 1 + j) = S(t) - (j + 1) S2,
// so a turn moves the lanes on by dl += 6 S2 - steps4, steps4 -= 16 S2 with
// the same bits as four single steps. A renormalisation doubles D, S and S2,
// and so every later value of both exactly: in a turn where a lane has lost
// bit 31 (LaneTurn), each pixel reads its lane shifted left by the turn's
// renormalisations so far and renormalises as a single step would, and the
// lanes and S2 are doubled as many times at the turn's end.
struct DenominatorLanes {
  __m128i dl;
  __m128i steps4;
  __m128i step2Times16;
  __m128i step2Times6;
  uint32_t step2;

  // The lanes of the first turn, from D(t), S(t) and S2.
  static DenominatorLanes seed(uint32_t d0, uint32_t s0, uint32_t step2) {
    return {_mm_setr_epi32(static_cast<int32_t>(d0 - s0), static_cast<int32_t>(d0 - 2 * s0 + step2),
                           static_cast<int32_t>(d0 - 3 * s0 + 3 * step2),
                           static_cast<int32_t>(d0 - 4 * s0 + 6 * step2)),
            _mm_setr_epi32(static_cast<int32_t>(4 * (s0 - step2)),
                           static_cast<int32_t>(4 * (s0 - 2 * step2)),
                           static_cast<int32_t>(4 * (s0 - 3 * step2)),
                           static_cast<int32_t>(4 * (s0 - 4 * step2))),
            _mm_set1_epi32(static_cast<int32_t>(16 * step2)),
            _mm_set1_epi32(static_cast<int32_t>(6 * step2)), step2};
  }
  // Whether every lane keeps bit 31 this turn.
  __attribute__((always_inline)) inline bool normalised() const {
    return _mm_movemask_ps(_mm_castsi128_ps(dl)) == 0xF;
  }
  // The lanes' top nine bits, each plus `base`.
  __attribute__((always_inline)) inline __m128i topBits(__m128i base) const {
    return _mm_add_epi32(_mm_srli_epi32(dl, 23), base);
  }
  // After a turn that renormalised `doublings` times.
  __attribute__((always_inline)) inline void doubled(uint32_t doublings) {
    const __m128i count = _mm_cvtsi32_si128(static_cast<int32_t>(doublings));
    dl = _mm_sll_epi32(dl, count);
    steps4 = _mm_sll_epi32(steps4, count);
    step2 <<= doublings;
    step2Times16 = _mm_set1_epi32(static_cast<int32_t>(16 * step2));
    step2Times6 = _mm_set1_epi32(static_cast<int32_t>(6 * step2));
  }
  // The next turn.
  __attribute__((always_inline)) inline void advance() {
    dl = _mm_add_epi32(_mm_sub_epi32(dl, steps4), step2Times6);
    steps4 = _mm_sub_epi32(steps4, step2Times16);
  }
  // After the last turn: its fourth lane is the denominator the next pixel
  // steps; the step is the difference of the last two lanes less S2.
  PixelDenominator pixelByPixel() const {
    const uint32_t denominator = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(dl, 3)));
    const uint32_t step =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(dl, 2))) - denominator - step2;
    return PixelDenominator::seed(denominator, step, step2);
  }
};

// A turn in which some lane has lost bit 31, pixel by pixel.
struct LaneTurn {
  alignas(16) uint32_t lanes[4];
  uint32_t doublings;  // the turn's renormalisations so far: at most k before lane k

  explicit LaneTurn(const DenominatorLanes& l) : doublings(0) {
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), l.dl);
  }
  // Lane k's denominator as a single step leaves it.
  __attribute__((always_inline)) inline uint32_t denominator(int k) const {
    return lanes[k] << doublings;
  }
  // A denominator that has lost bit 31, renormalised. One still below half
  // counts as log -1 (offset 0) and renormalises again on the next pixel.
  __attribute__((always_inline)) inline uint32_t renormalised(uint32_t top) {
    ++doublings;
    return top << 1;
  }
};

}  // namespace persp_spans

#endif
