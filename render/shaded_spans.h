// The eight span routines of the untextured polygons. Each draws RowCount
// rows from the SpanParameterBlock and leaves its running fields advanced
// past the last row, so that a second call continues the same triangle.
// They are inline so that a rasteriser draws its rows without a call and
// without reloading what its setup has just stored.
#ifndef ZADI_RENDER_SHADED_SPANS_H
#define ZADI_RENDER_SHADED_SPANS_H

#include <cstdint>
#include <cstring>

#include "render/pixel_pass.h"
#include "render/span_block.h"

using SpanRoutine = void (*)(SpanParameterBlock* block);

// One template, eight routines.
//
// shadedSpanRows<Smooth, ScreenDoor, Depth>(block), per row:
//   LeftX += LeftXStep, RightX += RightXStep (16.16), and the running left
//   values (LeftParam: smooth light, LeftDepth) += their per-row steps; then
//   columns LeftX >> 16 .. (RightX >> 16) - 1 are drawn, if any; then
//   RowAddress += RowPitch, DepthRowAddress += DepthRowPitch (bytes), and the
//   dither seed steps: DitherRowSeed ^= DitherRowSeed >> 6.
// Per pixel, the light, depth and dither are stepped whether the pixel is
// drawn or not:
//   dither   d = ColumnDither[x0 & 7] ^ (DitherRowSeed & 0xFF) at the span's
//            first column x0; the pixel's byte is d & 0xFF; then d ^= d >> 6.
//   light    S, 8.8 level with ramp bits 13-15, starts at LeftParam and adds
//            ParamStep; the pixel is ShadeRow[((S + byte) >> 8) & 0xFF]
//            (ShadeRow 256-aligned). Flat spans write FlatColour.
//   opacity  screen-door forms draw only where byte < Opacity.
//   depth    unsigned 32-bit, larger nearer, starts at LeftDepth and adds
//            DepthStep; Inclusive draws where stored <= depth, Strict where
//            stored < depth; a drawn pixel stores the depth too.
// The plain flat span stores aligned 32-bit words for runs longer than 8.
// Because the dither word of a row repeats every 8 pixels, spans of 16 and
// more take their 8 dither bytes (or opening bits) once and then run 8
// pixels a turn (smooth) or blend whole words (flat screen-door); the result
// is the same pixel for pixel.

namespace shaded_spans {

// A run of more than 8 pixels: a byte to reach an even address, a 16-bit
// word to reach a multiple of 4, 32-bit words, then 0 to 3 bytes. Out of
// line, so that the short runs of small triangles carry none of its set-up.
__attribute__((noinline)) inline void fillFlatWords(uint8_t* p, int32_t n, uint32_t word) {
  const uint8_t colour = static_cast<uint8_t>(word);
  if (reinterpret_cast<uintptr_t>(p) & 1) {
    *p++ = colour;
    --n;
  }
  if (reinterpret_cast<uintptr_t>(p) & 2) {
    std::memcpy(p, &word, 2);
    p += 2;
    n -= 2;
  }
  uint8_t* const wordsEnd = p + (n & ~7);
  for (; p != wordsEnd; p += 8) {
    std::memcpy(p, &word, 4);
    std::memcpy(p + 4, &word, 4);
  }
  if (n & 4) {
    std::memcpy(p, &word, 4);
    p += 4;
  }
  for (n &= 3; n > 0; --n) *p++ = colour;
}

// Up to 8 pixels, the bytes that storing them one by one leaves, written as
// two stores that may overlap; longer runs by aligned words.
inline void fillFlatRun(uint8_t* p, int32_t n, uint32_t word) {
  const uint8_t colour = static_cast<uint8_t>(word);
  if (n > 8) {
    fillFlatWords(p, n, word);
  } else if (n >= 4) {
    std::memcpy(p, &word, 4);
    std::memcpy(p + n - 4, &word, 4);
  } else if (n >= 2) {
    std::memcpy(p, &word, 2);
    std::memcpy(p + n - 2, &word, 2);
  } else {
    *p = colour;
  }
}

// The screen-door pattern of a row repeats every 8 pixels: the column word
// runs through the 8 table entries and the seed byte alternates. For a long
// flat span the pattern becomes one bit per pixel, four periods in a word.
inline uint32_t openingBits(uint32_t d, uint32_t opacity) {
  uint32_t bits = 0;
  for (int k = 0; k < 8; ++k) {
    bits |= static_cast<uint32_t>((d & 0xFFu) < opacity) << k;
    d ^= d >> 6;
  }
  return bits * 0x01010101u;
}

inline uint32_t rotateRight1(uint32_t v) { return (v >> 1) | (v << 31); }

// Byte k of the result is 0xFF where bit k of `bits` is set.
inline uint32_t byteMask(uint32_t bits) {
  return ((bits & 1u) ? 0xFFu : 0u) | ((bits & 2u) ? 0xFF00u : 0u) |
         ((bits & 4u) ? 0xFF0000u : 0u) | ((bits & 8u) ? 0xFF000000u : 0u);
}

// A long flat screen-door run: bytes up to a 4-byte boundary, then words
// blended with the two alternating word masks of the pattern, then bytes.
inline void fillScreenDoorRun(uint8_t* p, int32_t n, uint32_t bits, uint32_t word) {
  const uint8_t colour = static_cast<uint8_t>(word);
  for (; n > 0 && (reinterpret_cast<uintptr_t>(p) & 3); --n, ++p) {
    if (bits & 1u) *p = colour;
    bits = rotateRight1(bits);
  }
  const uint32_t maskA = byteMask(bits);
  const uint32_t maskB = byteMask(bits >> 4);
  const uint32_t keepA = ~maskA, keepB = ~maskB;
  const uint32_t colourA = word & maskA, colourB = word & maskB;
  uint8_t* const pairsEnd = p + (n & ~7);
  for (; p != pairsEnd; p += 8) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + 4, 4);
    a = (a & keepA) | colourA;
    b = (b & keepB) | colourB;
    std::memcpy(p, &a, 4);
    std::memcpy(p + 4, &b, 4);
  }
  for (n &= 7; n > 0; --n, ++p) {
    if (bits & 1u) *p = colour;
    bits = rotateRight1(bits);
  }
}

// Spans at least this long go through the 8-pixel pattern of their row.
constexpr int32_t kPatternRun = 16;

// A long smooth span: its dither bytes (and for screen-door, which of them
// open the pixel) are worked out once for the 8-pixel period, then the span
// is drawn 8 pixels a turn. Light and depth step on every pixel.
template <bool ScreenDoor, DepthTest Depth>
inline void smoothPatternRun(uint8_t* p, uint32_t* z, int32_t n, uint32_t d, uint32_t s,
                             uint32_t lightStep, uint32_t zValue, uint32_t depthStep,
                             const uint8_t* shadeRow, uint32_t opacity) {
  uint32_t bytes[8];
  bool open[8];
  for (int k = 0; k < 8; ++k) {
    bytes[k] = d & 0xFFu;
    open[k] = bytes[k] < opacity;
    d ^= d >> 6;
  }
  auto pixel = [&](int k, int32_t j) {
    if (pixelPasses<ScreenDoor, Depth>(open[k], z, j, zValue)) {
      p[j] = shadeRow[((s + bytes[k]) >> 8) & 0xFFu];
      if constexpr (Depth != DepthTest::None) z[j] = zValue;
    }
    s += lightStep;
    if constexpr (Depth != DepthTest::None) zValue += depthStep;
  };
  int32_t j = 0;
  for (; j <= n - 8; j += 8) {
    pixel(0, j);
    pixel(1, j + 1);
    pixel(2, j + 2);
    pixel(3, j + 3);
    pixel(4, j + 4);
    pixel(5, j + 5);
    pixel(6, j + 6);
    pixel(7, j + 7);
  }
  for (int k = 0; j < n; ++j, ++k) pixel(k, j);
}

template <bool Smooth, bool ScreenDoor, DepthTest Depth>
__attribute__((always_inline)) inline void shadedSpanRows(SpanParameterBlock* block) {
  constexpr bool kDithered = Smooth || ScreenDoor;
  constexpr bool kDepth = Depth != DepthTest::None;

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
  const uint32_t opacity = block->Opacity;
  const uint32_t word = (block->FlatColour & 0xFFu) * 0x01010101u;
  const uint8_t colour = static_cast<uint8_t>(word);
  const uint8_t* const shadeRow = block->ShadeRow;
  uint32_t light = block->LeftParam;
  const uint32_t lightRowStep = static_cast<uint32_t>(block->LeftParamStep);
  const uint32_t lightStep = static_cast<uint32_t>(block->ParamStep);
  uint32_t depth = block->LeftDepth;
  const uint32_t depthRowStep = static_cast<uint32_t>(block->LeftDepthStep);
  const uint32_t depthStep = static_cast<uint32_t>(block->DepthStep);

  for (int32_t rows = block->RowCount; rows > 0; --rows) {
    leftX += leftXStep;
    rightX += rightXStep;
    if constexpr (Smooth) light += lightRowStep;
    if constexpr (kDepth) depth += depthRowStep;
    const int32_t x0 = static_cast<int32_t>(leftX) >> 16;
    const int32_t x1 = static_cast<int32_t>(rightX) >> 16;
    if (x1 > x0) {
      const int32_t n = x1 - x0;
      if constexpr (!kDithered && !kDepth) {
        fillFlatRun(row + x0, n, word);
      } else {
        // The pixel loops count a negative index up to 0 from the span's end.
        uint8_t* const pEnd = row + x1;
        uint32_t* zEnd = nullptr;
        if constexpr (kDepth) zEnd = reinterpret_cast<uint32_t*>(depthRow) + x1;
        uint32_t d = 0;
        if constexpr (kDithered) d = columnDither[x0 & 7] ^ (seed & 0xFFu);
        bool patterned = false;
        if constexpr (Smooth) {
          if (n >= kPatternRun) {
            patterned = true;
            uint32_t* z = nullptr;
            if constexpr (kDepth) z = reinterpret_cast<uint32_t*>(depthRow) + x0;
            smoothPatternRun<ScreenDoor, Depth>(row + x0, z, n, d, light, lightStep, depth,
                                                depthStep, shadeRow, opacity);
          }
        }
        if constexpr (ScreenDoor && !Smooth) {
          if (n >= kPatternRun) {
            patterned = true;
            uint32_t bits = openingBits(d, opacity);
            if constexpr (!kDepth) {
              fillScreenDoorRun(row + x0, n, bits, word);
            } else {
              uint32_t zValue = depth;
              for (int32_t i = -n; i != 0; ++i) {
                if (pixelPasses<true, Depth>(bits & 1u, zEnd, i, zValue)) {
                  pEnd[i] = colour;
                  zEnd[i] = zValue;
                }
                bits = rotateRight1(bits);
                zValue += depthStep;
              }
            }
          }
        }
        if (!patterned) {
          uint32_t s = light;
          uint32_t zValue = depth;
          auto pixel = [&](int32_t i) {
            const uint32_t ditherByte = d & 0xFFu;
            if (pixelPasses<ScreenDoor, Depth>(ditherByte < opacity, zEnd, i, zValue)) {
              if constexpr (Smooth) {
                pEnd[i] = shadeRow[((s + ditherByte) >> 8) & 0xFFu];
              } else {
                pEnd[i] = colour;
              }
              if constexpr (kDepth) zEnd[i] = zValue;
            }
            if constexpr (kDepth) zValue += depthStep;
            if constexpr (Smooth) s += lightStep;
            if constexpr (kDithered) d ^= d >> 6;
          };
          // Two pixels per turn of the loop.
          int32_t i = -n;
          if (n & 1) pixel(i++);
          for (; i != 0; i += 2) {
            pixel(i);
            pixel(i + 1);
          }
        }
      }
    }
    row += pitch;
    if constexpr (kDepth) depthRow += depthPitch;
    if constexpr (kDithered) seed ^= seed >> 6;
  }

  block->LeftX = static_cast<int32_t>(leftX);
  block->RightX = static_cast<int32_t>(rightX);
  block->RowAddress = row;
  if constexpr (kDepth) {
    block->DepthRowAddress = reinterpret_cast<uint32_t*>(depthRow);
    block->LeftDepth = depth;
  }
  if constexpr (Smooth) block->LeftParam = light;
  if constexpr (kDithered) block->DitherRowSeed = seed;
}

}  // namespace shaded_spans

inline void FlatSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<false, false, DepthTest::None>(block);
}
inline void FlatDepthSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<false, false, DepthTest::Inclusive>(block);
}
inline void FlatScreenDoorSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<false, true, DepthTest::None>(block);
}
// Out of line: drawn inside its handler, the span loop runs short of registers.
__attribute__((noinline)) inline void FlatScreenDoorDepthSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<false, true, DepthTest::Strict>(block);
}
// Out of line, with its own steps inside: the handler's registers run short.
__attribute__((noinline, flatten)) inline void SmoothSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<true, false, DepthTest::None>(block);
}
inline void SmoothDepthSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<true, false, DepthTest::Inclusive>(block);
}
// Out of line, with its own steps inside: the handler's registers run short.
__attribute__((noinline, flatten)) inline void SmoothScreenDoorSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<true, true, DepthTest::None>(block);
}
inline void SmoothScreenDoorDepthSpan(SpanParameterBlock* block) {
  shaded_spans::shadedSpanRows<true, true, DepthTest::Strict>(block);
}

#endif
