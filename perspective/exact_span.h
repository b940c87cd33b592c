#ifndef ZADI_PERSPECTIVE_EXACT_SPAN_H
#define ZADI_PERSPECTIVE_EXACT_SPAN_H

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "driver/state.h"
#include "perspective/persp_pixels.h"
#include "perspective/perspective_tables.h"
#include "render/span_block.h"
#include "render/texture_form.h"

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

// Exact spans of this many pixels or more step their denominators in lanes.
constexpr int32_t kLaneSpan = 8;

// The exact path. The accumulators are in one SSE2 register, uv = (u, v);
// the general registers hold the table pointers, the lookup offset and the
// row. Spans shorter than kLaneSpan step the denominator pixel by pixel in
// dens = (Denominator, DenominatorStep, DenominatorStep2, 0), whose one
// subtraction of itself shifted by a lane steps the denominator and its step
// together (doubling all three renormalises them).
//
// Longer spans run four pixels a turn with the denominators that the turn's
// four pixels leave, D(t + 1 + j) for j = 0 to 3, in the lanes of dl, and
// four times their steps, 4 S(t + 1 + j), in steps4. Without a
// renormalisation D and S are polynomials in t modulo 2^32:
//   D(t + 1 + j) = D(t) - (j + 1) S(t) + j (j + 1) / 2 S2,
//   S(t + 1 + j) = S(t) - (j + 1) S2,
// so a turn moves the lanes on by dl += 6 S2 - steps4, steps4 -= 16 S2 with
// the same bits as four single steps, and the step after the last turn is
// the difference of its last two lanes. The lanes' top nine bits index
// lookupOffsets for the turn's offsets. A renormalisation doubles D, S and
// S2, and so every later value of both exactly: in a turn where a lane has
// lost bit 31, each pixel reads its lane shifted left by the turn's
// renormalisations so far and renormalises as a single step would, and the
// lanes and S2 are doubled as many times at the turn's end.
template <class F, bool RightToLeft, bool VFalls, bool UFalls, bool ClampLight>
inline void exactSpan(SpanParameterBlock* b) {
  // Spans seeded from the A column table read their noise by column.
  constexpr bool kPeriodicNoise = F::kNoise && kNoiseFromColumnA<F, true, RightToLeft>;
  constexpr int32_t direction = RightToLeft ? -1 : 1;

  const int32_t n = b->SpanLength;
  const uint8_t* const texels = b->TexelBase;
  const uint8_t* const shade = b->ShadeRow;
  const uint32_t opacity = b->Opacity;
  uint32_t s = 0;
  if constexpr (F::kNoise) s = spanNoise<F, true, RightToLeft>(b);
  uint32_t period[8] = {};
  if constexpr (kPeriodicNoise) noisePeriod(s, period);
  uint32_t light = static_cast<uint32_t>(b->LightValue);
  const uint32_t lightStep = static_cast<uint32_t>(b->ParamStep);
  uint32_t depth = b->DepthValue;
  const uint32_t depthStep = static_cast<uint32_t>(b->DepthStep);
  const auto px = perspPixels<F, RightToLeft, ClampLight>(b, shade, opacity, lightStep, depthStep);
  __m128i uv =
      _mm_setr_epi32(static_cast<int32_t>(b->UAccum), static_cast<int32_t>(b->VAccum), 0, 0);
  // Texel index u' + 128 v' of (u', v') = (u >> 25, v >> 25): the top words
  // of u and v side by side, each times 128 keeping the product's top word
  // (a shift right by 9), then weighted and summed.
  const __m128i topWordShift = _mm_setr_epi16(128, 128, 0, 0, 0, 0, 0, 0);
  const __m128i indexWeights = _mm_setr_epi16(1, 128, 0, 0, 0, 0, 0, 0);
  const __m128i columnJitter = _mm_setr_epi32(0xAA << 16, 0, 0, 0);
  // A falling coordinate reads the negated table and adds too.
  const uint32_t* uExp =
      (UFalls ? driverState.negatedExpTable : driverState.ExpTable) + b->UExpPointer;
  const uint32_t* vExp =
      (VFalls ? driverState.negatedExpTable : driverState.ExpTable) + b->VExpPointer;
  const int32_t* const lookupOffsets = driverState.lookupOffsets;
  int32_t offset = lookupOffsets[b->Denominator >> 23];
  // lookupOffsets is addressed from the u table pointer, `distance` entries
  // on, so that neither it nor the driver state takes a register in the
  // loops.
  uint32_t distance = static_cast<uint32_t>(
      (reinterpret_cast<uintptr_t>(lookupOffsets) - reinterpret_cast<uintptr_t>(uExp)) / 4);
  auto lookup = [&](uint32_t entry) __attribute__((always_inline)) {
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<uintptr_t>(uExp) + 4 * entry);
  };
  // The noise byte of pixel i by i & 7 where it repeats every 8 pixels.
  uint32_t periodByIndex[8] = {};
  if constexpr (kPeriodicNoise) {
    for (int32_t j = 0; j < 8; ++j) {
      periodByIndex[j] = period[static_cast<uint32_t>(RightToLeft ? n - 1 - j : j + n) & 7u];
    }
  }

  // The accumulators' step with the current offset.
  auto stepAccumulators = [&]() __attribute__((always_inline)) {
    const __m128i duv = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(uExp[offset])),
                                           _mm_cvtsi32_si128(static_cast<int32_t>(vExp[offset])));
    uv = _mm_add_epi32(uv, duv);
  };
  // Both pointers an octave down; lookupOffsets stays where it is.
  auto renormalise = [&]() __attribute__((always_inline)) {
    const ExpPointers down = octaveDown<UFalls, VFalls>({uExp, vExp});
    distance += static_cast<uint32_t>(uExp - down.u);
    uExp = down.u;
    vExp = down.v;
  };
  // The jitter word of noise byte d: ((u >> 16) + (d ^ 0xAA)) >> 9 & 127 is
  // the top seven bits of u + ((d ^ 0xAA) << 16), and likewise for v with d.
  auto jitterOf = [&](uint32_t d) {
    return _mm_xor_si128(_mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(d << 16)), 0),
                         columnJitter);
  };
  // The texel at the (jittered) accumulators.
  auto texelAt = [&](__m128i sampled) __attribute__((always_inline)) {
    const __m128i columnRow =
        _mm_mulhi_epu16(_mm_shufflelo_epi16(sampled, _MM_SHUFFLE(3, 3, 3, 1)), topWordShift);
    return static_cast<uint32_t>(
        texels[_mm_cvtsi128_si32(_mm_madd_epi16(columnRow, indexWeights))]);
  };
  // The pixel's noise, texel and pixel stage.
  auto fetchAndDraw = [&](int32_t i) __attribute__((always_inline)) {
    uint32_t d = 0;
    if constexpr (kPeriodicNoise) {
      d = periodByIndex[static_cast<uint32_t>(i) & 7u];
    } else if constexpr (F::kNoise) {
      d = s & 0xFFu;
      s ^= s >> 6;
    }
    const __m128i sampled = F::kJittered ? _mm_add_epi32(uv, jitterOf(d)) : uv;
    px.draw(i, texelAt(sampled), d, light, depth);
  };

  int32_t i = RightToLeft ? n - 1 : -n;  // the next pixel
  int32_t left = n;
  uint32_t denominator = b->Denominator;
  uint32_t denominatorStep = b->DenominatorStep;
  uint32_t step2 = b->DenominatorStep2;
  if (n >= kLaneSpan) {
    const uint32_t d0 = denominator, s0 = denominatorStep;
    __m128i dl =
        _mm_setr_epi32(static_cast<int32_t>(d0 - s0), static_cast<int32_t>(d0 - 2 * s0 + step2),
                       static_cast<int32_t>(d0 - 3 * s0 + 3 * step2),
                       static_cast<int32_t>(d0 - 4 * s0 + 6 * step2));
    __m128i steps4 = _mm_setr_epi32(
        static_cast<int32_t>(4 * (s0 - step2)), static_cast<int32_t>(4 * (s0 - 2 * step2)),
        static_cast<int32_t>(4 * (s0 - 3 * step2)), static_cast<int32_t>(4 * (s0 - 4 * step2)));
    __m128i step2Times16 = _mm_set1_epi32(static_cast<int32_t>(16 * step2));
    __m128i step2Times6 = _mm_set1_epi32(static_cast<int32_t>(6 * step2));
    __m128i distanceLanes = _mm_set1_epi32(static_cast<int32_t>(distance));
    // Where the noise repeats every 8 pixels, the turns alternate between two
    // phases of it: the jitter words of each phase's four pixels are worked
    // out once, and smooth-lit spans inside the pages take their page
    // offsets four at a time, 256 x ((light + d) >> 8 & 0xFF), with the
    // light in lanes.
    constexpr bool kJitterLanes = F::kJittered && kPeriodicNoise;
    constexpr bool kLitLanes = F::kLight == Lighting::Smooth && kPeriodicNoise && !ClampLight;
    __m128i phaseJitter[2][4] = {};
    __m128i phaseNoise[2] = {};
    if constexpr (kJitterLanes || kLitLanes) {
      for (int32_t phase = 0; phase < 2; ++phase) {
        uint32_t d[4];
        for (int32_t k = 0; k < 4; ++k) {
          d[k] = periodByIndex[static_cast<uint32_t>(i + (4 * phase + k) * direction) & 7u];
          phaseJitter[phase][k] = jitterOf(d[k]);
        }
        phaseNoise[phase] = _mm_setr_epi32(static_cast<int32_t>(d[0]), static_cast<int32_t>(d[1]),
                                           static_cast<int32_t>(d[2]), static_cast<int32_t>(d[3]));
      }
    }
    __m128i lightLanes = _mm_setzero_si128();
    const uint32_t lightStep = px.lightStep;
    if constexpr (kLitLanes) {
      lightLanes = _mm_setr_epi32(
          static_cast<int32_t>(light), static_cast<int32_t>(light + lightStep),
          static_cast<int32_t>(light + 2 * lightStep), static_cast<int32_t>(light + 3 * lightStep));
    }
    const __m128i lightStep4 = _mm_set1_epi32(static_cast<int32_t>(4 * lightStep));
    int32_t phase = 0;
    for (int32_t turns = n >> 2;;) {
      // The entries are below 2^16: each is read from its lane's low word.
      const __m128i entries = _mm_add_epi32(_mm_srli_epi32(dl, 23), distanceLanes);
      if (_mm_movemask_ps(_mm_castsi128_ps(dl)) == 0xF) {
        __m128i pages = _mm_setzero_si128();
        if constexpr (kLitLanes) {
          const __m128i lit = _mm_add_epi32(lightLanes, phaseNoise[phase]);
          pages = _mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(lit, 8), _mm_set1_epi32(0xFF)), 8);
        }
        auto lanePixel = [&](auto lane) __attribute__((always_inline)) {
          stepAccumulators();
          offset = lookup(static_cast<uint32_t>(_mm_extract_epi16(entries, 2 * lane.value)));
          if constexpr (kJitterLanes || kLitLanes) {
            // The light runs in the lanes: the pixel stage's own step of it
            // goes to a copy that is not used.
            uint32_t unusedLight = light;
            const uint32_t d = periodByIndex[static_cast<uint32_t>(i) & 7u];
            const __m128i sampled =
                kJitterLanes ? _mm_add_epi32(uv, phaseJitter[phase][lane.value]) : uv;
            px.draw(i, texelAt(sampled), d, kLitLanes ? unusedLight : light, depth,
                    kLitLanes ? static_cast<uint32_t>(_mm_extract_epi16(pages, 2 * lane.value))
                              : kNoPage);
          } else {
            fetchAndDraw(i);
          }
          i += direction;
        };
        lanePixel(std::integral_constant<int, 0>{});
        lanePixel(std::integral_constant<int, 1>{});
        lanePixel(std::integral_constant<int, 2>{});
        lanePixel(std::integral_constant<int, 3>{});
      } else {
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), dl);
        uint32_t doublings = 0;  // at most k before lane k
        for (int k = 0; k < 4; ++k) {
          stepAccumulators();
          uint32_t top = lanes[k] << doublings;
          if (!(top & kNormalised)) {
            // A denominator still below half counts as log -1 (offset 0)
            // and renormalises again on the next pixel.
            ++doublings;
            top <<= 1;
            renormalise();
          }
          offset = lookup((top >> 23) + distance);
          fetchAndDraw(i);
          i += direction;
        }
        const __m128i count = _mm_cvtsi32_si128(static_cast<int32_t>(doublings));
        dl = _mm_sll_epi32(dl, count);
        steps4 = _mm_sll_epi32(steps4, count);
        step2 <<= doublings;
        step2Times16 = _mm_set1_epi32(static_cast<int32_t>(16 * step2));
        step2Times6 = _mm_set1_epi32(static_cast<int32_t>(6 * step2));
        distanceLanes = _mm_set1_epi32(static_cast<int32_t>(distance));
      }
      if constexpr (kLitLanes) {
        lightLanes = _mm_add_epi32(lightLanes, lightStep4);
        light = static_cast<uint32_t>(_mm_cvtsi128_si32(lightLanes));
      }
      phase ^= 1;
      if (--turns == 0) break;
      dl = _mm_add_epi32(_mm_sub_epi32(dl, steps4), step2Times6);
      steps4 = _mm_sub_epi32(steps4, step2Times16);
    }
    left = n & 3;
    // The last turn's fourth lane is the denominator the next pixel steps;
    // its step is the third lane's less S2.
    denominator = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(dl, 3)));
    denominatorStep =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(dl, 2))) - denominator - step2;
  }
  __m128i dens =
      _mm_setr_epi32(static_cast<int32_t>(denominator), static_cast<int32_t>(denominatorStep),
                     static_cast<int32_t>(step2), 0);
  // One pixel with the denominator stepped on its own.
  auto pixel = [&](int32_t k) __attribute__((always_inline)) {
    stepAccumulators();
    dens = _mm_sub_epi32(dens, _mm_srli_si128(dens, 4));
    uint32_t top = static_cast<uint32_t>(_mm_cvtsi128_si32(dens));
    if (!(top & kNormalised)) {
      dens = _mm_slli_epi32(dens, 1);
      top <<= 1;
      renormalise();
    }
    offset = lookup((top >> 23) + distance);
    fetchAndDraw(k);
  };
  for (; left >= 2; left -= 2, i += 2 * direction) {
    pixel(i);
    pixel(i + direction);
  }
  if (left != 0) pixel(i);
  b->UAccum = static_cast<uint32_t>(_mm_cvtsi128_si32(uv));
  b->VAccum = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(uv, 4)));
}

}  // namespace persp_spans

#endif
