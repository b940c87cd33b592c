// The span routines of the linear texture handlers: one per handler, named
// after it. Each draws RowCount rows from the SpanParameterBlock and leaves
// its running fields advanced past the last row, so that a second call
// continues the same triangle. They are inline so that a handler draws its
// rows without a call and without reloading what its setup has just stored.
#ifndef ZADI_RENDER_TEXTURE_SPANS_H
#define ZADI_RENDER_TEXTURE_SPANS_H

#include <cstdint>

#include "render/pixel_pass.h"
#include "render/shaded_spans.h"
#include "render/span_block.h"
#include "render/texture_form.h"

// One template, sixteen routines, one per form of texture_forms::linear.
//
// textureSpanRows<Form>(block), per row:
//   LeftX += LeftXStep, RightX += RightXStep (16.16); LeftParam =
//   (LeftParam + LeftParamStep) & 0x7FFF7FFF; LeftLight += LeftLightStep
//   (smooth-lit); LeftDepth += LeftDepthStep (Depth forms); then columns
//   LeftX >> 16 .. (RightX >> 16) - 1 are drawn, if any; then RowAddress +=
//   RowPitch, DepthRowAddress += DepthRowPitch (bytes), and, for the forms
//   that use a dither byte, DitherRowSeed ^= DitherRowSeed >> 6.
// Running values across a row, each stepped for every pixel, drawn or not:
//   texture  p, packed: u in bits 0-14, v in bits 16-30, each 7 texel and 8
//            fraction bits; starts at LeftParam, p = (p + ParamStep) &
//            0x7FFF7FFF, so both coordinates wrap at 128 texels.
//   light    S, smooth-lit only: 8.8, the level in bits 8-12; starts at
//            LeftLight and adds LightStep.
//   depth    unsigned 32-bit, larger nearer; starts at LeftDepth and adds
//            DepthStep.
//   dither   d = ColumnDither[x0 & 7] ^ (DitherRowSeed & 0xFF) at the span's
//            first column x0; the pixel's byte b is d & 0xFF; then d ^= d >> 6.
// The form's parts, and the pixel's steps in this order (the pixel is left
// alone as soon as one fails):
//   ScreenDoor  1. b < Opacity.
//   Depth       2. None; Inclusive: stored word <= depth; Strict: stored < depth.
//   Sampling    3. Nearest: TexelBase[((p >> 24) & 0x7F) * 128 + ((p >> 8) &
//               0x7F)]. Dithered: with s = b as a signed byte and t = b ^ 0xAA
//               with the sign of s, column = ((p + s) & 0x7F00) >> 8 and row =
//               (((p >> 16) + t) & 0x7F00) >> 8. A texel of 0 is transparent.
//   Lighting    4. Unlit: the texel. Flat: ShadeRow[texel], ShadeRow being the
//               TextureShadeTable page of the polygon's level. Smooth:
//               ShadeRow[256 * (((S + b) >> 8) & 0xFF) + texel], ShadeRow
//               being the TextureShadeTable itself (256-aligned pages).
//               5. The pixel is written; Depth forms store the depth too.
// The dither pattern of a row repeats every 8 pixels, so spans of 16 pixels
// and more take their 8 dither bytes once and run 8 pixels a turn; the result
// is the same pixel for pixel.

namespace texture_spans {

constexpr uint32_t kTextureMask = 0x7FFF7FFFu;
constexpr int32_t kPatternRun = 16;

// The jitter word of dithered sampling for dither byte b, added to the packed
// word once per pixel: s (b as a signed byte) as its 15-bit two's complement
// in bits 0-14, so that u + s stays below 0x10000 and never carries into v, and
// t (b ^ 0xAA with the sign of s) added at bit 16, so that bits 8-14 of the
// sum are u + s and bits 24-30 are v + t, both at 128 texels. A pattern run
// works out its 8 jitter words once. Nearest sampling has none.
template <Sampling Sample>
inline uint32_t samplingJitter(uint32_t ditherByte) {
  if constexpr (Sample == Sampling::Nearest) {
    static_cast<void>(ditherByte);
    return 0;
  } else {
    // The two halves do not overlap, so they are joined by OR; a negative
    // byte sets s's bits 8-14 and t's 24-31.
    const uint32_t negative = 0u - (ditherByte >> 7);
    return ((ditherByte | (ditherByte << 16)) ^ 0x00AA0000u) | (negative & 0xFF007F00u);
  }
}

// The texel index of a packed word, nearest or moved by its jitter word.
template <Sampling Sample>
inline uint32_t texelIndex(uint32_t p, uint32_t jitter) {
  if constexpr (Sample == Sampling::Nearest) {
    static_cast<void>(jitter);
    // Bits 15 and 31 are clear, so the byte above u's fraction is u's texel
    // and the top byte v's.
    return ((p >> 24) << 7) | ((p >> 8) & 0xFFu);
  } else {
    // The sum's bits 15 and 31 may be set; only the texel bits are kept.
    const uint32_t q = p + jitter;
    return ((q >> 17) & 0x3F80u) | ((q >> 8) & 0x7Fu);
  }
}

template <class Form>
struct TexturePixels {
  static constexpr Sampling Sample = Form::kSampling;
  static constexpr bool kDepth = Form::kHasDepth;

  const uint8_t* texels;
  const uint8_t* shadeRow;
  uint32_t opacity;
  uint32_t textureStep;
  uint32_t lightStep;
  uint32_t depthStep;

  // One pixel at index i (counted up to 0 from the span's end) with dither
  // byte b and its sampling jitter word; advances p, s and z.
  inline void draw(uint8_t* pEnd, uint32_t* zEnd, int32_t i, uint32_t b, uint32_t jitter,
                   uint32_t& p, uint32_t& s, uint32_t& z) const {
    if (pixelPasses<Form::kScreenDoor, Form::kDepth>(b < opacity, zEnd, i, z)) {
      const uint32_t texel = texels[texelIndex<Sample>(p, jitter)];
      if (texel != 0) {
        uint8_t value = static_cast<uint8_t>(texel);
        if constexpr (Form::kLight == Lighting::Flat) value = shadeRow[texel];
        if constexpr (Form::kLight == Lighting::Smooth) {
          value = shadeRow[(((s + b) & 0xFF00u)) | texel];
        }
        pEnd[i] = value;
        if constexpr (kDepth) zEnd[i] = z;
      }
    }
    p = (p + textureStep) & kTextureMask;
    if constexpr (Form::kLight == Lighting::Smooth) s += lightStep;
    if constexpr (kDepth) z += depthStep;
  }
};

template <class Form>
__attribute__((always_inline)) inline void textureSpanRows(SpanParameterBlock* block) {
  constexpr Sampling Sample = Form::kSampling;
  constexpr Lighting Light = Form::kLight;
  constexpr bool kDithered = Form::kNoise;
  constexpr bool kDepth = Form::kHasDepth;
  using Pixels = TexturePixels<Form>;

  const Pixels pixels{block->TexelBase,
                      block->ShadeRow,
                      block->Opacity,
                      static_cast<uint32_t>(block->ParamStep),
                      static_cast<uint32_t>(block->LightStep),
                      static_cast<uint32_t>(block->DepthStep)};
  uint32_t leftX = static_cast<uint32_t>(block->LeftX);
  uint32_t rightX = static_cast<uint32_t>(block->RightX);
  const uint32_t leftXStep = static_cast<uint32_t>(block->LeftXStep);
  const uint32_t rightXStep = static_cast<uint32_t>(block->RightXStep);
  uint8_t* row = block->RowAddress;
  const int32_t pitch = block->RowPitch;
  uint8_t* depthRow = reinterpret_cast<uint8_t*>(block->DepthRowAddress);
  const int32_t depthPitch = block->DepthRowPitch;
  uint32_t seed = block->DitherRowSeed;
  const uint32_t* const columnDither = spanCopies.ColumnDither;
  uint32_t texture = block->LeftParam;
  const uint32_t textureRowStep = static_cast<uint32_t>(block->LeftParamStep);
  uint32_t light = static_cast<uint32_t>(block->LeftLight);
  const uint32_t lightRowStep = static_cast<uint32_t>(block->LeftLightStep);
  uint32_t depth = block->LeftDepth;
  const uint32_t depthRowStep = static_cast<uint32_t>(block->LeftDepthStep);

  for (int32_t rows = block->RowCount; rows > 0; --rows) {
    leftX += leftXStep;
    rightX += rightXStep;
    texture = (texture + textureRowStep) & kTextureMask;
    if constexpr (Light == Lighting::Smooth) light += lightRowStep;
    if constexpr (kDepth) depth += depthRowStep;
    const int32_t x0 = static_cast<int32_t>(leftX) >> 16;
    const int32_t x1 = static_cast<int32_t>(rightX) >> 16;
    if (x1 > x0) {
      const int32_t n = x1 - x0;
      uint8_t* const pEnd = row + x1;
      uint32_t* zEnd = nullptr;
      if constexpr (kDepth) zEnd = reinterpret_cast<uint32_t*>(depthRow) + x1;
      uint32_t p = texture;
      uint32_t s = light;
      uint32_t z = depth;
      int32_t i = -n;
      if constexpr (kDithered) {
        uint32_t d = columnDither[x0 & 7] ^ (seed & 0xFFu);
        if (n >= kPatternRun) {
          constexpr bool kJittered = Form::kJittered;
          uint32_t bytes[8];
          uint32_t jitters[kJittered ? 8 : 1] = {};
          for (int k = 0; k < 8; ++k) {
            bytes[k] = d & 0xFFu;
            if constexpr (kJittered) jitters[k] = samplingJitter<Sample>(bytes[k]);
            d ^= d >> 6;
          }
          for (; i <= -8; i += 8) {
            for (int k = 0; k < 8; ++k) {
              pixels.draw(pEnd, zEnd, i + k, bytes[k], jitters[kJittered ? k : 0], p, s, z);
            }
          }
          for (int k = 0; i != 0; ++i, ++k) {
            pixels.draw(pEnd, zEnd, i, bytes[k], jitters[kJittered ? k : 0], p, s, z);
          }
        } else {
          for (; i != 0; ++i) {
            const uint32_t b = d & 0xFFu;
            pixels.draw(pEnd, zEnd, i, b, samplingJitter<Sample>(b), p, s, z);
            d ^= d >> 6;
          }
        }
      } else {
        for (; i != 0; ++i) pixels.draw(pEnd, zEnd, i, 0, 0, p, s, z);
      }
    }
    row += pitch;
    if constexpr (kDepth) depthRow += depthPitch;
    if constexpr (kDithered) seed ^= seed >> 6;
  }

  block->LeftX = static_cast<int32_t>(leftX);
  block->RightX = static_cast<int32_t>(rightX);
  block->RowAddress = row;
  block->LeftParam = texture;
  if constexpr (Light == Lighting::Smooth) block->LeftLight = static_cast<int32_t>(light);
  if constexpr (kDepth) {
    block->DepthRowAddress = reinterpret_cast<uint32_t*>(depthRow);
    block->LeftDepth = depth;
  }
  if constexpr (kDithered) block->DitherRowSeed = seed;
}

}  // namespace texture_spans

// The named routines, one form each.
inline void TexLinearUnlitSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::Unlit>(block);
}
inline void TexLinearUnlitDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::UnlitDepth>(block);
}
inline void TexLinearFlatLitSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::FlatLit>(block);
}
inline void TexLinearFlatLitDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::FlatLitDepth>(block);
}
// Out of line: drawn inside its handler, the span loop runs short of registers.
__attribute__((noinline)) inline void TexLinearSmoothLitSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::SmoothLit>(block);
}
inline void TexLinearSmoothLitDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::SmoothLitDepth>(block);
}
// Out of line: drawn inside its handler, the span loop runs short of registers.
__attribute__((noinline)) inline void TexLinearUnlitDitheredSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::UnlitDithered>(block);
}
inline void TexLinearUnlitDitheredDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::UnlitDitheredDepth>(block);
}
// Out of line: drawn inside its handler, the span loop runs short of registers.
__attribute__((noinline)) inline void TexLinearFlatLitDitheredSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::FlatLitDithered>(block);
}
inline void TexLinearFlatLitDitheredDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::FlatLitDitheredDepth>(block);
}
// Out of line: drawn inside its handler, the span loop runs short of registers.
__attribute__((noinline)) inline void TexLinearUnlitScreenDoorSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::UnlitScreenDoor>(block);
}
inline void TexLinearUnlitScreenDoorDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::UnlitScreenDoorDepth>(block);
}
// Out of line: drawn inside its handler, the span loop runs short of registers.
__attribute__((noinline)) inline void TexLinearFlatLitScreenDoorSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::FlatLitScreenDoor>(block);
}
inline void TexLinearFlatLitScreenDoorDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::FlatLitScreenDoorDepth>(block);
}
// Out of line: drawn inside its handler, the span loop runs short of registers.
__attribute__((noinline)) inline void TexLinearSmoothLitScreenDoorSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::SmoothLitScreenDoor>(block);
}
inline void TexLinearSmoothLitScreenDoorDepthSpan(SpanParameterBlock* block) {
  texture_spans::textureSpanRows<texture_forms::linear::SmoothLitScreenDoorDepth>(block);
}

#endif
