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
#include <type_traits>

#include "driver/state.h"
#include "perspective/perspective_tables.h"
#include "perspective/span_engine.h"
#include "render/pixel_pass.h"
#include "render/span_block.h"
#include "render/texture_form.h"

namespace persp_spans {

constexpr uint32_t kNormalised = 0x80000000u;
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

// Whether the span's noise is seeded from the A column table, whose step
// property repeats the noise every 8 pixels.
template <class F, bool Exact, bool RightToLeft>
constexpr bool kNoiseFromColumnA =
    !(RightToLeft && (F::kScreenDoor || (Exact && F::kExactRightToLeftColumnB)));

// The noise word at the span's first pixel in drawing order.
template <class F, bool Exact, bool RightToLeft>
inline uint32_t spanNoise(const SpanParameterBlock* b) {
  const uint32_t* columns = spanCopies.ColumnDither;
  if constexpr (!kNoiseFromColumnA<F, Exact, RightToLeft>) columns = spanCopies.ColumnDitherB;
  const int32_t column = (RightToLeft ? b->RightX : b->LeftX) >> 16;
  return columns[column & 7] ^ (b->DitherRowSeed & 0xFFu);
}

// The 8 noise bytes of a period, from the noise word s.
inline void noisePeriod(uint32_t s, uint32_t (&period)[8]) {
  for (uint32_t& byte : period) {
    byte = s & 0xFFu;
    s ^= s >> 6;
  }
}

// The pixel stage of both paths, from the fetched texel on: depth, pass
// test, lighting, store, then the light's step. Pixels are addressed by an
// index from the span's left end (right to left) or from just past its right
// end (left to right); the running light and depth are the span's.
template <class F, bool ClampLight>
struct PerspPixels {
  uint8_t* pixels;
  uint32_t* zRow;
  const uint8_t* shade;
  uint32_t opacity;
  uint32_t lightStep;
  uint32_t depthStep;

  // Pixel i with its texel and noise byte d. `page` is the smooth-lit page
  // offset (256 x page) where the caller has it.
  inline void draw(int32_t i, uint32_t texel, uint32_t d, uint32_t& light, uint32_t& depth,
                   uint32_t page = kNoPage) const {
    if constexpr (F::kHasDepth) depth += depthStep;
    if (texel != 0 && pixelPasses<F::kScreenDoor, F::kDepth>(d < opacity, zRow, i, depth)) {
      if constexpr (F::kHasDepth) zRow[i] = depth;
      if constexpr (F::kLight == Lighting::Unlit) {
        pixels[i] = static_cast<uint8_t>(texel);
      } else if constexpr (F::kLight == Lighting::Flat) {
        pixels[i] = shade[texel];
      } else {
        if (page == kNoPage) {
          uint32_t level;
          if constexpr (ClampLight) {
            // The span might leave the 32 pages: its pages are clamped.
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
    if constexpr (F::kLight == Lighting::Smooth) light += lightStep;
  }
};

// The span's pixel stage and where its pixels are: from the left end (right
// to left) or from just past the right end (left to right).
template <class F, bool RightToLeft, bool ClampLight>
inline PerspPixels<F, ClampLight> perspPixels(const SpanParameterBlock* b, const uint8_t* shade,
                                              uint32_t opacity, uint32_t lightStep,
                                              uint32_t depthStep) {
  const int32_t baseColumn = (RightToLeft ? b->LeftX : b->RightX) >> 16;
  uint32_t* zRow = nullptr;
  if constexpr (F::kHasDepth) zRow = b->DepthRowAddress + baseColumn;
  return {b->RowAddress + baseColumn, zRow, shade, opacity, lightStep, depthStep};
}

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
  __m128i uLanes = _mm_setr_epi32(static_cast<int32_t>(u1), static_cast<int32_t>(u1 + uStep),
                                  static_cast<int32_t>(u1 + 2 * uStep),
                                  static_cast<int32_t>(u1 + 3 * uStep));
  __m128i vLanes = _mm_setr_epi32(static_cast<int32_t>(v1), static_cast<int32_t>(v1 + vStep),
                                  static_cast<int32_t>(v1 + 2 * vStep),
                                  static_cast<int32_t>(v1 + 3 * vStep));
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
    lightLanes = _mm_setr_epi32(static_cast<int32_t>(light),
                                static_cast<int32_t>(light + lightStep),
                                static_cast<int32_t>(light + 2 * lightStep),
                                static_cast<int32_t>(light + 3 * lightStep));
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
          _mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(uLanes, 16), columnJitter[g]), 9),
          texelMask);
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
  __m128i uv = _mm_setr_epi32(static_cast<int32_t>(b->UAccum), static_cast<int32_t>(b->VAccum), 0,
                              0);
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
    __m128i dl = _mm_setr_epi32(static_cast<int32_t>(d0 - s0),
                                static_cast<int32_t>(d0 - 2 * s0 + step2),
                                static_cast<int32_t>(d0 - 3 * s0 + 3 * step2),
                                static_cast<int32_t>(d0 - 4 * s0 + 6 * step2));
    __m128i steps4 = _mm_setr_epi32(static_cast<int32_t>(4 * (s0 - step2)),
                                    static_cast<int32_t>(4 * (s0 - 2 * step2)),
                                    static_cast<int32_t>(4 * (s0 - 3 * step2)),
                                    static_cast<int32_t>(4 * (s0 - 4 * step2)));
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
  __m128i dens = _mm_setr_epi32(static_cast<int32_t>(denominator),
                                static_cast<int32_t>(denominatorStep),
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
