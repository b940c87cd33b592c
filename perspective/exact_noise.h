// The noise of an exact span's pixels, pixel by pixel (ExactNoise) and, where
// it repeats every 8 pixels, as the two phases of four pixels that the lane
// turns alternate between (phaseJitter, LitLanes).
#ifndef ZADI_PERSPECTIVE_EXACT_NOISE_H
#define ZADI_PERSPECTIVE_EXACT_NOISE_H

#include <emmintrin.h>

#include <cstdint>

#include "perspective/persp_pixels.h"
#include "render/span_block.h"

namespace persp_spans {

// The noise bytes: by pixel index i & 7 where the noise repeats every 8
// pixels (spans seeded from the A column table), otherwise from the noise
// word in drawing order.
template <class F, bool RightToLeft>
struct ExactNoise {
  static constexpr bool kPeriodic = F::kNoise && kNoiseFromColumnA<F, true, RightToLeft>;
  uint32_t s = 0;
  uint32_t byIndex[8] = {};

  explicit ExactNoise(const SpanParameterBlock* b) {
    if constexpr (F::kNoise) s = spanNoise<F, true, RightToLeft>(b);
    if constexpr (kPeriodic) {
      uint32_t period[8];
      noisePeriod(s, period);
      const int32_t n = b->SpanLength;
      for (int32_t j = 0; j < 8; ++j) {
        byIndex[j] = period[static_cast<uint32_t>(RightToLeft ? n - 1 - j : j + n) & 7u];
      }
    }
  }
  // The noise byte of pixel i where it repeats.
  __attribute__((always_inline)) inline uint32_t ofIndex(int32_t i) const {
    return byIndex[static_cast<uint32_t>(i) & 7u];
  }
  // The noise byte of pixel i, the pixels taken in drawing order.
  __attribute__((always_inline)) inline uint32_t next(int32_t i) {
    uint32_t d = 0;
    if constexpr (kPeriodic) {
      d = ofIndex(i);
    } else if constexpr (F::kNoise) {
      d = s & 0xFFu;
      s ^= s >> 6;
    }
    return d;
  }
};

// The jitter word of noise byte d: ((u >> 16) + (d ^ 0xAA)) >> 9 & 127 is
// the top seven bits of u + ((d ^ 0xAA) << 16), and likewise for v with d.
__attribute__((always_inline)) inline __m128i jitterOf(uint32_t d) {
  const __m128i columnJitter = _mm_setr_epi32(0xAA << 16, 0, 0, 0);
  return _mm_xor_si128(_mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(d << 16)), 0),
                       columnJitter);
}

// Where the noise repeats every 8 pixels, the turns of four pixels alternate
// between two phases of it: the jitter words of each phase's four pixels are
// worked out once.
template <class Noise>
__attribute__((always_inline)) inline void phaseJitter(const Noise& noise, int32_t i,
                                                       int32_t direction, __m128i (&words)[2][4]) {
  for (int32_t phase = 0; phase < 2; ++phase) {
    for (int32_t k = 0; k < 4; ++k) {
      words[phase][k] = jitterOf(noise.ofIndex(i + (4 * phase + k) * direction));
    }
  }
}

// Likewise smooth-lit spans inside the pages take their page offsets four at
// a time, 256 x ((light + d) >> 8 & 0xFF), with the light in lanes and the
// noise of each phase's four pixels worked out once.
template <bool Active>
struct LitLanes {
  __m128i noise[2] = {};
  __m128i light = _mm_setzero_si128();
  __m128i lightStep4;

  // From the noise, the first pixel i, the drawing direction and the light.
  template <class Noise>
  LitLanes(const Noise& n, int32_t i, int32_t direction, uint32_t light0, uint32_t lightStep)
      : lightStep4(_mm_set1_epi32(static_cast<int32_t>(4 * lightStep))) {
    if constexpr (Active) {
      for (int32_t phase = 0; phase < 2; ++phase) {
        uint32_t d[4];
        for (int32_t k = 0; k < 4; ++k) d[k] = n.ofIndex(i + (4 * phase + k) * direction);
        noise[phase] = _mm_setr_epi32(static_cast<int32_t>(d[0]), static_cast<int32_t>(d[1]),
                                      static_cast<int32_t>(d[2]), static_cast<int32_t>(d[3]));
      }
      light = _mm_setr_epi32(static_cast<int32_t>(light0), static_cast<int32_t>(light0 + lightStep),
                             static_cast<int32_t>(light0 + 2 * lightStep),
                             static_cast<int32_t>(light0 + 3 * lightStep));
    }
  }
  // The page offsets of the turn's four pixels, each in its lane's low word.
  __attribute__((always_inline)) inline __m128i pages(int32_t phase) const {
    __m128i p = _mm_setzero_si128();
    if constexpr (Active) {
      const __m128i lit = _mm_add_epi32(light, noise[phase]);
      p = _mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(lit, 8), _mm_set1_epi32(0xFF)), 8);
    }
    return p;
  }
  // The light at the next turn's first pixel.
  __attribute__((always_inline)) inline uint32_t nextLight() {
    light = _mm_add_epi32(light, lightStep4);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(light));
  }
};

}  // namespace persp_spans

#endif
