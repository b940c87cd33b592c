#ifndef ZADI_PERSPECTIVE_LINEAR_SPAN_H
#define ZADI_PERSPECTIVE_LINEAR_SPAN_H

#include <emmintrin.h>

#include <cstdint>

#include "perspective/persp_pixels.h"
#include "render/span_block.h"
#include "render/texture_form.h"

namespace persp_spans {

// The linear path: u += UStep, v += VStep per pixel, before the fetch in
// opaque families and after it in screen-door ones; texel indices four
// pixels at a time.
template <class F, bool RightToLeft, bool ClampLight>
inline void linearSpan(SpanParameterBlock* b) {
  constexpr bool kSmooth = F::kLight == Lighting::Smooth;
  constexpr bool kSwapJitter = F::kSampling == Sampling::DitheredSwappedOnLinear;
  constexpr bool kStepBeforeFetch = !F::kScreenDoor;
  // Opaque spans take their 8 noise bytes once (the A column table).
  constexpr bool kPeriodicNoise = F::kNoise && !F::kScreenDoor;

  const int32_t n = b->SpanLength;
  const uint8_t* const texels = b->TexelBase;
  const uint8_t* const shade = b->ShadeRow;
  const uint32_t opacity = b->Opacity;
  uint32_t s = 0;
  if constexpr (F::kNoise) s = spanNoise<F, false, RightToLeft>(b);
  uint32_t period[8] = {};
  if constexpr (kPeriodicNoise) noisePeriod(s, period);
  uint32_t light = static_cast<uint32_t>(b->LightValue);
  const uint32_t lightStep = static_cast<uint32_t>(b->ParamStep);
  uint32_t depth = b->DepthValue;
  const uint32_t depthStep = static_cast<uint32_t>(b->DepthStep);
  uint32_t u = b->UAccum, v = b->VAccum;
  const uint32_t uStep = static_cast<uint32_t>(b->UStep);
  const uint32_t vStep = static_cast<uint32_t>(b->VStep);
  const auto px = perspPixels<F, RightToLeft, ClampLight>(b, shade, opacity, lightStep, depthStep);

  // The noise byte of pixel k of the span, taken in order.
  auto noise = [&](int32_t k) {
    uint32_t d = 0;
    if constexpr (kPeriodicNoise) {
      d = period[k & 7];
    } else if constexpr (F::kNoise) {
      d = s & 0xFFu;
      s ^= s >> 6;
    }
    return d;
  };
  // The jitter of noise byte d: a for the row, c for the column.
  auto rowJitterOf = [](uint32_t d) { return kSwapJitter ? d ^ 0xAAu : d; };
  auto columnJitterOf = [](uint32_t d) { return kSwapJitter ? d : d ^ 0xAAu; };
  // One pixel with its noise byte d, stepping u and v.
  auto pixel = [&](int32_t i, uint32_t d) {
    if constexpr (kStepBeforeFetch) u += uStep, v += vStep;
    uint32_t texel;
    if constexpr (F::kJittered) {
      const uint32_t row = (((v >> 16) + rowJitterOf(d)) >> 9) & 127u;
      const uint32_t column = (((u >> 16) + columnJitterOf(d)) >> 9) & 127u;
      texel = texels[row * 128 + column];
    } else {
      texel = texels[((v >> 25) << 7) | (u >> 25)];
    }
    px.draw(i, texel, d, light, depth);
    if constexpr (!kStepBeforeFetch) u += uStep, v += vStep;
  };

  // Pixel k of the span in drawing order has index first + k * direction.
  constexpr int32_t direction = RightToLeft ? -1 : 1;
  const int32_t first = RightToLeft ? n - 1 : -n;
  // Lane k holds the accumulators of pixel done + k.
  const uint32_t u1 = kStepBeforeFetch ? u + uStep : u;
  const uint32_t v1 = kStepBeforeFetch ? v + vStep : v;
  __m128i uLanes =
      _mm_setr_epi32(static_cast<int32_t>(u1), static_cast<int32_t>(u1 + uStep),
                     static_cast<int32_t>(u1 + 2 * uStep), static_cast<int32_t>(u1 + 3 * uStep));
  __m128i vLanes =
      _mm_setr_epi32(static_cast<int32_t>(v1), static_cast<int32_t>(v1 + vStep),
                     static_cast<int32_t>(v1 + 2 * vStep), static_cast<int32_t>(v1 + 3 * vStep));
  const __m128i uStep4 = _mm_set1_epi32(static_cast<int32_t>(4 * uStep));
  const __m128i vStep4 = _mm_set1_epi32(static_cast<int32_t>(4 * vStep));
  // Jittered families: the jitter of pixels 0 to 3 and 4 to 7 of the period.
  __m128i rowJitter[2] = {}, columnJitter[2] = {};
  if constexpr (F::kJittered) {
    for (int g = 0; g < 2; ++g) {
      const uint32_t* d = period + 4 * g;
      rowJitter[g] = _mm_setr_epi32(
          static_cast<int32_t>(rowJitterOf(d[0])), static_cast<int32_t>(rowJitterOf(d[1])),
          static_cast<int32_t>(rowJitterOf(d[2])), static_cast<int32_t>(rowJitterOf(d[3])));
      columnJitter[g] = _mm_setr_epi32(
          static_cast<int32_t>(columnJitterOf(d[0])), static_cast<int32_t>(columnJitterOf(d[1])),
          static_cast<int32_t>(columnJitterOf(d[2])), static_cast<int32_t>(columnJitterOf(d[3])));
    }
  }
  // Opaque smooth-lit spans inside the pages: the page offsets of four
  // pixels at a time as well, 256 x ((light + d) >> 8 & 0xFF).
  constexpr bool kLitLanes = kSmooth && kPeriodicNoise && !ClampLight;
  __m128i lightLanes = _mm_setzero_si128(), lightStep4 = _mm_setzero_si128();
  __m128i noiseLanes[2] = {};
  if constexpr (kLitLanes) {
    lightLanes = _mm_setr_epi32(
        static_cast<int32_t>(light), static_cast<int32_t>(light + lightStep),
        static_cast<int32_t>(light + 2 * lightStep), static_cast<int32_t>(light + 3 * lightStep));
    lightStep4 = _mm_set1_epi32(static_cast<int32_t>(4 * lightStep));
    for (int g = 0; g < 2; ++g) {
      noiseLanes[g] = _mm_setr_epi32(
          static_cast<int32_t>(period[4 * g]), static_cast<int32_t>(period[4 * g + 1]),
          static_cast<int32_t>(period[4 * g + 2]), static_cast<int32_t>(period[4 * g + 3]));
    }
  }
  const __m128i texelMask = _mm_set1_epi32(127);
  int32_t done = 0;
  for (; done + 4 <= n; done += 4) {
    __m128i index;
    if constexpr (F::kJittered) {
      const int g = (done >> 2) & 1;
      const __m128i row = _mm_and_si128(
          _mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(vLanes, 16), rowJitter[g]), 9), texelMask);
      const __m128i column = _mm_and_si128(
          _mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(uLanes, 16), columnJitter[g]), 9), texelMask);
      index = _mm_or_si128(column, _mm_slli_epi32(row, 7));
    } else {
      index =
          _mm_or_si128(_mm_srli_epi32(uLanes, 25), _mm_slli_epi32(_mm_srli_epi32(vLanes, 25), 7));
    }
    uLanes = _mm_add_epi32(uLanes, uStep4);
    vLanes = _mm_add_epi32(vLanes, vStep4);
    const int32_t i = first + done * direction;
    if constexpr (kLitLanes) {
      // The page offsets come from the lanes: the noise is not needed again.
      const __m128i lit = _mm_add_epi32(lightLanes, noiseLanes[(done >> 2) & 1]);
      const __m128i pages =
          _mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(lit, 8), _mm_set1_epi32(0xFF)), 8);
      lightLanes = _mm_add_epi32(lightLanes, lightStep4);
      px.draw(i, texels[_mm_extract_epi16(index, 0)], 0, light, depth, _mm_extract_epi16(pages, 0));
      px.draw(i + direction, texels[_mm_extract_epi16(index, 2)], 0, light, depth,
              _mm_extract_epi16(pages, 2));
      px.draw(i + 2 * direction, texels[_mm_extract_epi16(index, 4)], 0, light, depth,
              _mm_extract_epi16(pages, 4));
      px.draw(i + 3 * direction, texels[_mm_extract_epi16(index, 6)], 0, light, depth,
              _mm_extract_epi16(pages, 6));
      continue;
    }
    px.draw(i, texels[_mm_extract_epi16(index, 0)], noise(done), light, depth);
    px.draw(i + direction, texels[_mm_extract_epi16(index, 2)], noise(done + 1), light, depth);
    px.draw(i + 2 * direction, texels[_mm_extract_epi16(index, 4)], noise(done + 2), light, depth);
    px.draw(i + 3 * direction, texels[_mm_extract_epi16(index, 6)], noise(done + 3), light, depth);
  }
  u += static_cast<uint32_t>(done) * uStep;
  v += static_cast<uint32_t>(done) * vStep;
  for (int32_t k = done; k < n; ++k) pixel(first + k * direction, noise(k));
  b->UAccum = u;
  b->VAccum = v;
}

}  // namespace persp_spans

#endif
