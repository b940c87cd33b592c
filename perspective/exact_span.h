// The exact path of the perspective spans. The accumulators are in one SSE2
// register, uv = (u, v) (exact_accumulators.h); the general registers hold
// the table pointers, the lookup offset and the row. Spans shorter than
// kLaneSpan step the denominator pixel by pixel; longer ones run four pixels
// a turn with the turn's four denominators in lanes (denominator_steps.h),
// whose top nine bits index lookupOffsets for the turn's offsets; the last
// n & 3 pixels step it on their own again. Where the noise repeats every 8
// pixels the lane turns take their jitter and page offsets from two phases
// worked out once (exact_noise.h).
#ifndef ZADI_PERSPECTIVE_EXACT_SPAN_H
#define ZADI_PERSPECTIVE_EXACT_SPAN_H

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "perspective/denominator_steps.h"
#include "perspective/exact_accumulators.h"
#include "perspective/exact_noise.h"
#include "perspective/persp_pixels.h"
#include "render/span_block.h"
#include "render/texture_form.h"

namespace persp_spans {

// Exact spans of this many pixels or more step their denominators in lanes.
constexpr int32_t kLaneSpan = 8;

template <class F, bool RightToLeft, bool VFalls, bool UFalls, bool ClampLight>
inline void exactSpan(SpanParameterBlock* b) {
  using Noise = ExactNoise<F, RightToLeft>;
  constexpr int32_t direction = RightToLeft ? -1 : 1;
  constexpr bool kJitterLanes = F::kJittered && Noise::kPeriodic;
  constexpr bool kLitLanes = F::kLight == Lighting::Smooth && Noise::kPeriodic && !ClampLight;

  const int32_t n = b->SpanLength;
  const uint8_t* const texels = b->TexelBase;
  Noise noise(b);
  uint32_t light = static_cast<uint32_t>(b->LightValue);
  uint32_t depth = b->DepthValue;
  const auto px = perspPixels<F, RightToLeft, ClampLight>(b, b->ShadeRow, b->Opacity,
                                                          static_cast<uint32_t>(b->ParamStep),
                                                          static_cast<uint32_t>(b->DepthStep));
  auto acc = ExactAccumulators<UFalls, VFalls>::seed(b);

  // Pixel i's noise, texel and pixel stage.
  auto fetchAndDraw = [&](int32_t i) __attribute__((always_inline)) {
    const uint32_t d = noise.next(i);
    const __m128i sampled = F::kJittered ? _mm_add_epi32(acc.uv, jitterOf(d)) : acc.uv;
    px.draw(i, texelAt(texels, sampled), d, light, depth);
  };

  int32_t i = RightToLeft ? n - 1 : -n;  // the next pixel
  int32_t left = n;
  auto denominator =
      PixelDenominator::seed(b->Denominator, b->DenominatorStep, b->DenominatorStep2);
  if (n >= kLaneSpan) {
    auto lanes = DenominatorLanes::seed(b->Denominator, b->DenominatorStep, b->DenominatorStep2);
    __m128i distanceLanes = _mm_set1_epi32(static_cast<int32_t>(acc.distance));
    __m128i jitter[2][4] = {};
    if constexpr (kJitterLanes) phaseJitter(noise, i, direction, jitter);
    LitLanes<kLitLanes> lit(noise, i, direction, light, px.lightStep);
    int32_t phase = 0;
    for (int32_t turns = n >> 2;;) {
      // The entries are below 2^16: each is read from its lane's low word.
      const __m128i entries = lanes.topBits(distanceLanes);
      if (lanes.normalised()) {
        const __m128i pages = lit.pages(phase);
        auto lanePixel = [&](auto lane) __attribute__((always_inline)) {
          acc.step();
          acc.lookUpEntry(static_cast<uint32_t>(_mm_extract_epi16(entries, 2 * lane.value)));
          if constexpr (kJitterLanes || kLitLanes) {
            // The light runs in the lanes: the pixel stage's own step of it
            // goes to a copy that is not used.
            uint32_t unusedLight = light;
            const __m128i sampled =
                kJitterLanes ? _mm_add_epi32(acc.uv, jitter[phase][lane.value]) : acc.uv;
            px.draw(i, texelAt(texels, sampled), noise.ofIndex(i), kLitLanes ? unusedLight : light,
                    depth,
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
        LaneTurn turn(lanes);
        for (int k = 0; k < 4; ++k) {
          acc.step();
          uint32_t top = turn.denominator(k);
          if (!(top & kNormalised)) {
            top = turn.renormalised(top);
            acc.renormalise();
          }
          acc.lookUp(top);
          fetchAndDraw(i);
          i += direction;
        }
        lanes.doubled(turn.doublings);
        distanceLanes = _mm_set1_epi32(static_cast<int32_t>(acc.distance));
      }
      if constexpr (kLitLanes) light = lit.nextLight();
      phase ^= 1;
      if (--turns == 0) break;
      lanes.advance();
    }
    left = n & 3;
    denominator = lanes.pixelByPixel();
  }
  // One pixel with the denominator stepped on its own.
  auto pixel = [&](int32_t k) __attribute__((always_inline)) {
    acc.step();
    uint32_t top = denominator.step();
    if (!(top & kNormalised)) {
      denominator.renormalise();
      top <<= 1;
      acc.renormalise();
    }
    acc.lookUp(top);
    fetchAndDraw(k);
  };
  for (; left >= 2; left -= 2, i += 2 * direction) {
    pixel(i);
    pixel(i + direction);
  }
  if (left != 0) pixel(i);
  acc.store(b);
}

}  // namespace persp_spans

#endif
