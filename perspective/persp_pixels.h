// The pixel stage of the perspective spans, shared by both paths
// (linearSpan, exactSpan), and the noise that feeds it.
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
#ifndef ZADI_PERSPECTIVE_PERSP_PIXELS_H
#define ZADI_PERSPECTIVE_PERSP_PIXELS_H

#include <cstdint>

#include "render/pixel_pass.h"
#include "render/span_block.h"
#include "render/texture_form.h"

namespace persp_spans {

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

}  // namespace persp_spans

#endif
