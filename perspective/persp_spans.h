// The perspective span routines: one template over the family (its pixel
// stage), the path, the drawing direction and the signs of the two
// coordinate differences. Each family's SpanVariantTable holds ten
// instantiations (perspVariantTable).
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
// Pixel stage, in order:
//   noise     s = ColumnDither[x0 & 7] ^ (DitherRowSeed & 0xFF) at the span
//             start (x0 = LeftX >> 16, or RightX >> 16 right to left; the B
//             column table where the family says); d = s & 0xFF; s ^= s >> 6.
//   jitter    dithered families fetch row ((VAccum >> 16) + a) >> 9 & 127,
//             column ((UAccum >> 16) + b) >> 9 & 127, (a, b) = (d, d ^ 0xAA),
//             or (d ^ 0xAA, d) where the family swaps them on the linear path.
//   opacity   screen-door families draw only where d < Opacity.
//   depth     DepthValue += DepthStep (uint32, larger nearer) for every
//             pixel; opaque families draw where ZBuffer <= DepthValue,
//             screen-door ones where ZBuffer < DepthValue, and store it.
//   texel     0 is transparent: nothing written, not even depth.
//   output    the texel; ShadeRow[texel] (flat-lit); or, smooth-lit,
//             TextureShadeTable[(((LightValue + d) >> 8) & 0xFF) * 256 + texel],
//             LightValue (8.8) += ParamStep after every pixel.
// A span whose light would leave the 32 pages of the TextureShadeTable (from
// accumulated rounding of the steps) clamps its pages to 0 to 31.
#ifndef ZADI_PERSPECTIVE_PERSP_SPANS_H
#define ZADI_PERSPECTIVE_PERSP_SPANS_H

#include <emmintrin.h>

#include <cstdint>

#include "driver/state.h"
#include "perspective/span_engine.h"
#include "render/pixel_pass.h"
#include "render/span_block.h"

enum class TexelLight { None, Flat, Smooth };
enum class Sampling {
  Nearest,
  Jittered,                 // (a, b) = (d, d ^ 0xAA)
  JitteredSwappedOnLinear,  // (d ^ 0xAA, d) on the linear path
};

template <TexelLight Light, Sampling Sample, DepthTest Depth, bool ScreenDoor = false,
          bool ExactRightToLeftColumnB = false>
struct PerspFamily {
  static constexpr TexelLight kLight = Light;
  static constexpr Sampling kSampling = Sample;
  static constexpr DepthTest kDepth = Depth;
  static constexpr bool kScreenDoor = ScreenDoor;
  // Exact right-to-left routines seed their noise from the B column table
  // (screen-door routines do on both paths).
  static constexpr bool kExactRightToLeftColumnB = ExactRightToLeftColumnB;
  static constexpr bool kNoise = Light == TexelLight::Smooth || Sample != Sampling::Nearest ||
                                 ScreenDoor;
};

namespace persp_spans {

constexpr uint32_t kNormalised = 0x80000000u;
constexpr int32_t kLowestPosition = -8192;
constexpr uint32_t kLastPage = 31;
constexpr uint32_t kNoPage = ~0u;  // no page offset given: the pixel stage works it out

// Light plus noise stays on the 32 pages from the span's first pixel to its
// last (it is linear along the span).
inline bool lightStaysOnPages(int32_t light, int32_t step, int32_t n) {
  const int64_t first = light;
  const int64_t last = first + int64_t{step} * (n - 1);
  const int64_t low = first < last ? first : last;
  const int64_t high = first < last ? last : first;
  return low >= 0 && high + 255 < int64_t{(kLastPage + 1) << 8};
}

template <class F, bool Exact, bool RightToLeft, bool VFalls, bool UFalls, bool ClampLight>
inline void spanPixels(SpanParameterBlock* b) {
  constexpr bool kDepth = F::kDepth != DepthTest::None;
  constexpr bool kSmooth = F::kLight == TexelLight::Smooth;
  constexpr bool kJitter = F::kSampling != Sampling::Nearest;
  constexpr bool kSwapJitter = !Exact && F::kSampling == Sampling::JitteredSwappedOnLinear;
  constexpr bool kStepBeforeFetch = Exact || !F::kScreenDoor;

  const int32_t n = b->SpanLength;
  const int32_t leftColumn = b->LeftX >> 16;
  const int32_t rightColumn = b->RightX >> 16;
  const uint8_t* const texels = b->TexelBase;
  const uint8_t* const shade = b->ShadeRow;
  const uint32_t opacity = b->Opacity;

  uint32_t s = 0;
  if constexpr (F::kNoise) {
    const uint32_t* columns = spanCopies.ColumnDither;
    if constexpr (RightToLeft && (F::kScreenDoor || (Exact && F::kExactRightToLeftColumnB))) {
      columns = spanCopies.ColumnDitherB;
    }
    s = columns[(RightToLeft ? rightColumn : leftColumn) & 7] ^ (b->DitherRowSeed & 0xFFu);
  }
  // Opaque linear spans seed their noise from the A column table, whose step
  // property repeats the noise every 8 pixels: its 8 bytes are taken once.
  constexpr bool kPeriodicNoise = !Exact && F::kNoise && !F::kScreenDoor;
  // Exact spans seeded from the A table repeat theirs the same way.
  constexpr bool kPeriodicExactNoise =
      Exact && F::kNoise &&
      !(RightToLeft && (F::kScreenDoor || F::kExactRightToLeftColumnB));
  uint32_t period[8] = {};
  if constexpr (kPeriodicNoise || kPeriodicExactNoise) {
    uint32_t t = s;
    for (uint32_t& byte : period) {
      byte = t & 0xFFu;
      t ^= t >> 6;
    }
  }
  uint32_t light = static_cast<uint32_t>(b->LightValue);
  const uint32_t lightStep = static_cast<uint32_t>(b->ParamStep);
  uint32_t depth = b->DepthValue;
  const uint32_t depthStep = static_cast<uint32_t>(b->DepthStep);

  uint32_t u = b->UAccum, v = b->VAccum;
  const uint32_t uStep = static_cast<uint32_t>(b->UStep);
  const uint32_t vStep = static_cast<uint32_t>(b->VStep);

  // Pixels are addressed from the span's left end (right to left) or from
  // just past its right end (left to right).
  const int32_t baseColumn = RightToLeft ? leftColumn : rightColumn;
  uint8_t* const pixels = b->RowAddress + baseColumn;
  uint32_t* zRow = nullptr;
  if constexpr (kDepth) zRow = b->DepthRowAddress + baseColumn;

  // The linear path's step.
  auto step = [&] {
    u += uStep;
    v += vStep;
  };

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
  // The pixel stage once the texel is fetched.
  // `page` is the smooth-lit page offset (256 x page) where the caller has it.
  auto draw = [&](int32_t i, uint32_t texel, uint32_t d, uint32_t page = kNoPage) {
    if constexpr (kDepth) depth += depthStep;
    if (texel != 0 && pixelPasses<F::kScreenDoor, F::kDepth>(d < opacity, zRow, i, depth)) {
      if constexpr (kDepth) zRow[i] = depth;
      if constexpr (F::kLight == TexelLight::None) {
        pixels[i] = static_cast<uint8_t>(texel);
      } else if constexpr (F::kLight == TexelLight::Flat) {
        pixels[i] = shade[texel];
      } else {
        if (page == kNoPage) {
          uint32_t level;
          if constexpr (ClampLight) {
            const int64_t signedLevel = (int64_t{static_cast<int32_t>(light)} + d) >> 8;
            level = signedLevel < 0           ? 0u
                    : signedLevel > kLastPage ? kLastPage
                                              : static_cast<uint32_t>(signedLevel);
          } else {
            level = ((light + d) >> 8) & 0xFFu;
          }
          page = level * 256;
        }
        pixels[i] = shade[page + texel];
      }
    }
    if constexpr (kSmooth) light += lightStep;
  };
  auto pixel = [&](int32_t i, uint32_t d) {
    if constexpr (kStepBeforeFetch) step();
    uint32_t texel;
    if constexpr (kJitter) {
      const uint32_t a = kSwapJitter ? d ^ 0xAAu : d;
      const uint32_t c = kSwapJitter ? d : d ^ 0xAAu;
      const uint32_t row = (((v >> 16) + a) >> 9) & 127u;
      const uint32_t column = (((u >> 16) + c) >> 9) & 127u;
      texel = texels[row * 128 + column];
    } else {
      texel = texels[((v >> 25) << 7) | (u >> 25)];
    }
    draw(i, texel, d);
    if constexpr (!kStepBeforeFetch) step();
  };

  // Pixel k of the span in drawing order has index first + k * direction.
  constexpr int32_t direction = RightToLeft ? -1 : 1;
  const int32_t first = RightToLeft ? n - 1 : -n;
  int32_t done = 0;
  if constexpr (!Exact) {
    // The linear path's texel indices four pixels at a time: lane k holds
    // the accumulators of pixel done + k.
    const uint32_t u1 = kStepBeforeFetch ? u + uStep : u;
    const uint32_t v1 = kStepBeforeFetch ? v + vStep : v;
    __m128i uLanes = _mm_setr_epi32(static_cast<int32_t>(u1), static_cast<int32_t>(u1 + uStep),
                                    static_cast<int32_t>(u1 + 2 * uStep),
                                    static_cast<int32_t>(u1 + 3 * uStep));
    __m128i vLanes = _mm_setr_epi32(static_cast<int32_t>(v1), static_cast<int32_t>(v1 + vStep),
                                    static_cast<int32_t>(v1 + 2 * vStep),
                                    static_cast<int32_t>(v1 + 3 * vStep));
    const __m128i uStep4 = _mm_set1_epi32(static_cast<int32_t>(4 * uStep));
    const __m128i vStep4 = _mm_set1_epi32(static_cast<int32_t>(4 * vStep));
    // Jittered families: the jitter of pixels 0 to 3 and 4 to 7 of the
    // noise's period, a for the row and c for the column.
    __m128i rowJitter[2] = {}, columnJitter[2] = {};
    if constexpr (kJitter) {
      for (int g = 0; g < 2; ++g) {
        int32_t a[4], c[4];
        for (int k = 0; k < 4; ++k) {
          const uint32_t d = period[4 * g + k];
          a[k] = static_cast<int32_t>(kSwapJitter ? d ^ 0xAAu : d);
          c[k] = static_cast<int32_t>(kSwapJitter ? d : d ^ 0xAAu);
        }
        rowJitter[g] = _mm_setr_epi32(a[0], a[1], a[2], a[3]);
        columnJitter[g] = _mm_setr_epi32(c[0], c[1], c[2], c[3]);
      }
    }
    // Opaque smooth-lit spans inside the pages: the page offsets of four
    // pixels at a time as well, 256 x ((light + d) >> 8 & 0xFF).
    constexpr bool kLitLanes = kSmooth && kPeriodicNoise && !ClampLight;
    __m128i lightLanes = _mm_setzero_si128(), lightStep4 = _mm_setzero_si128();
    __m128i noiseLanes[2] = {};
    if constexpr (kLitLanes) {
      lightLanes = _mm_setr_epi32(static_cast<int32_t>(light), static_cast<int32_t>(light + lightStep),
                                  static_cast<int32_t>(light + 2 * lightStep),
                                  static_cast<int32_t>(light + 3 * lightStep));
      lightStep4 = _mm_set1_epi32(static_cast<int32_t>(4 * lightStep));
      for (int g = 0; g < 2; ++g) {
        noiseLanes[g] = _mm_setr_epi32(static_cast<int32_t>(period[4 * g]),
                                       static_cast<int32_t>(period[4 * g + 1]),
                                       static_cast<int32_t>(period[4 * g + 2]),
                                       static_cast<int32_t>(period[4 * g + 3]));
      }
    }
    const __m128i texelMask = _mm_set1_epi32(127);
    for (; done + 4 <= n; done += 4) {
      __m128i index;
      if constexpr (kJitter) {
        const int g = (done >> 2) & 1;
        const __m128i row = _mm_and_si128(
            _mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(vLanes, 16), rowJitter[g]), 9), texelMask);
        const __m128i column = _mm_and_si128(
            _mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(uLanes, 16), columnJitter[g]), 9),
            texelMask);
        index = _mm_or_si128(column, _mm_slli_epi32(row, 7));
      } else {
        index = _mm_or_si128(_mm_srli_epi32(uLanes, 25),
                             _mm_slli_epi32(_mm_srli_epi32(vLanes, 25), 7));
      }
      uLanes = _mm_add_epi32(uLanes, uStep4);
      vLanes = _mm_add_epi32(vLanes, vStep4);
      const int32_t i = first + done * direction;
      if constexpr (kLitLanes) {
        const __m128i pages = _mm_slli_epi32(
            _mm_and_si128(
                _mm_srli_epi32(_mm_add_epi32(lightLanes, noiseLanes[(done >> 2) & 1]), 8),
                _mm_set1_epi32(0xFF)),
            8);
        lightLanes = _mm_add_epi32(lightLanes, lightStep4);
        draw(i, texels[_mm_extract_epi16(index, 0)], 0, _mm_extract_epi16(pages, 0));
        draw(i + direction, texels[_mm_extract_epi16(index, 2)], 0, _mm_extract_epi16(pages, 2));
        draw(i + 2 * direction, texels[_mm_extract_epi16(index, 4)], 0,
             _mm_extract_epi16(pages, 4));
        draw(i + 3 * direction, texels[_mm_extract_epi16(index, 6)], 0,
             _mm_extract_epi16(pages, 6));
        continue;
      }
      draw(i, texels[_mm_extract_epi16(index, 0)], noise(done));
      draw(i + direction, texels[_mm_extract_epi16(index, 2)], noise(done + 1));
      draw(i + 2 * direction, texels[_mm_extract_epi16(index, 4)], noise(done + 2));
      draw(i + 3 * direction, texels[_mm_extract_epi16(index, 6)], noise(done + 3));
    }
    u += static_cast<uint32_t>(done) * uStep;
    v += static_cast<uint32_t>(done) * vStep;
  }
  if constexpr (Exact) {
    // The exact path keeps its accumulators in two SSE2 registers, leaving
    // the general registers to the table pointers, the lookup offset and
    // the row: uv = (u, v), and dens = (Denominator, DenominatorStep,
    // DenominatorStep2, 0), whose one subtraction of itself shifted by a
    // lane steps the denominator and its step together (doubling all three
    // renormalises them).
    __m128i uv = _mm_setr_epi32(static_cast<int32_t>(u), static_cast<int32_t>(v), 0, 0);
    __m128i dens = _mm_setr_epi32(static_cast<int32_t>(b->Denominator),
                                  static_cast<int32_t>(b->DenominatorStep),
                                  static_cast<int32_t>(b->DenominatorStep2), 0);
    // Texel index u' + 128 v' from the words (u', v') = (u >> 25, v >> 25).
    const __m128i indexWeights = _mm_setr_epi16(1, 128, 0, 0, 0, 0, 0, 0);
    const __m128i columnJitter = _mm_setr_epi32(0xAA << 16, 0, 0, 0);
    // A falling coordinate reads the negated table and adds too.
    const uint32_t* uExp =
        (UFalls ? driverState.negatedExpTable : driverState.ExpTable) + b->UExpPointer;
    const uint32_t* vExp =
        (VFalls ? driverState.negatedExpTable : driverState.ExpTable) + b->VExpPointer;
    const int32_t* const lookupOffsets = driverState.lookupOffsets;
    int32_t offset = lookupOffsets[b->Denominator >> 23];
    // The noise byte of pixel i by i & 7 where it repeats every 8 pixels.
    uint32_t periodByIndex[8] = {};
    if constexpr (kPeriodicExactNoise) {
      for (int32_t j = 0; j < 8; ++j) {
        periodByIndex[j] = period[static_cast<uint32_t>(RightToLeft ? n - 1 - j : j + n) & 7u];
      }
    }
    auto exactPixel = [&](int32_t i) __attribute__((always_inline)) {
      const uint32_t d =
          kPeriodicExactNoise ? periodByIndex[static_cast<uint32_t>(i) & 7u] : noise(0);
      const __m128i duv = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(uExp[offset])),
                                             _mm_cvtsi32_si128(static_cast<int32_t>(vExp[offset])));
      uv = _mm_add_epi32(uv, duv);
      dens = _mm_sub_epi32(dens, _mm_srli_si128(dens, 4));
      uint32_t top = static_cast<uint32_t>(_mm_cvtsi128_si32(dens));
      if (!(top & kNormalised)) {
        // One octave down; a denominator still below half counts as
        // log -1 (offset 0) and renormalises again on the next pixel. The
        // table is read again here rather than held in a register, and the
        // positions are taken back from the pointers.
        dens = _mm_slli_epi32(dens, 1);
        top <<= 1;
        const uint32_t* const uBase = UFalls ? driverState.negatedExpTable : driverState.ExpTable;
        const uint32_t* const vBase = VFalls ? driverState.negatedExpTable : driverState.ExpTable;
        const int32_t uDown = static_cast<int32_t>(uExp - uBase) - 256;
        const int32_t vDown = static_cast<int32_t>(vExp - vBase) - 256;
        uExp = uBase + (uDown < kLowestPosition ? kLowestPosition : uDown);
        vExp = vBase + (vDown < kLowestPosition ? kLowestPosition : vDown);
      }
      offset = lookupOffsets[top >> 23];
      // Jittered: ((u >> 16) + (d ^ 0xAA)) >> 9 & 127 is the top seven bits
      // of u + ((d ^ 0xAA) << 16), and likewise for v with d.
      __m128i sampled = uv;
      if constexpr (kJitter) {
        const __m128i noiseLanes =
            _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(d << 16)), 0);
        sampled = _mm_add_epi32(uv, _mm_xor_si128(noiseLanes, columnJitter));
      }
      const __m128i columnRow = _mm_srli_epi32(sampled, 25);
      const uint32_t texel = texels[_mm_cvtsi128_si32(
          _mm_madd_epi16(_mm_packs_epi32(columnRow, columnRow), indexWeights))];
      draw(i, texel, d);
    };
    // Two pixels a turn; i counts down to 0 or up to 0.
    if constexpr (RightToLeft) {
      int32_t i = n - 1;
      for (; i >= 1; i -= 2) {
        exactPixel(i);
        exactPixel(i - 1);
      }
      if (i == 0) exactPixel(0);
    } else {
      int32_t i = -n;
      for (; i <= -2; i += 2) {
        exactPixel(i);
        exactPixel(i + 1);
      }
      if (i != 0) exactPixel(i);
    }
    u = static_cast<uint32_t>(_mm_cvtsi128_si32(uv));
    v = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(uv, 4)));
  } else {
    for (int32_t k = done; k < n; ++k) pixel(first + k * direction, noise(k));
  }
  b->UAccum = u;
  b->VAccum = v;
}

}  // namespace persp_spans

template <class F, bool Exact, bool RightToLeft, bool VFalls = false, bool UFalls = false>
void perspSpan(SpanParameterBlock* b) {
  using persp_spans::spanPixels;
  if constexpr (F::kLight == TexelLight::Smooth) {
    if (!persp_spans::lightStaysOnPages(b->LightValue, b->ParamStep, b->SpanLength)) {
      spanPixels<F, Exact, RightToLeft, VFalls, UFalls, true>(b);
      return;
    }
  }
  spanPixels<F, Exact, RightToLeft, VFalls, UFalls, false>(b);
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
