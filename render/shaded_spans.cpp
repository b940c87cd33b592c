// Span routines of the untextured polygons: one template, eight routines.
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
#include "render/shaded_spans.h"

#include <cstring>

namespace {

enum class DepthTest { None, Inclusive, Strict };

// Bytes one by one up to 8 pixels; else a byte to reach an even address, a
// 16-bit word to reach a multiple of 4, 32-bit words, then 0 to 3 bytes.
inline void fillFlatRun(uint8_t* p, int32_t n, uint32_t word) {
  const uint8_t colour = static_cast<uint8_t>(word);
  if (n <= 8) {
    for (; n > 0; --n) *p++ = colour;
    return;
  }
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

template <bool Smooth, bool ScreenDoor, DepthTest Depth>
void shadedSpanRows(SpanParameterBlock* block) {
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
      if constexpr (!kDithered && !kDepth) {
        fillFlatRun(row + x0, x1 - x0, word);
      } else {
        uint8_t* p = row + x0;
        uint8_t* const end = row + x1;
        uint32_t* z = nullptr;
        if constexpr (kDepth) z = reinterpret_cast<uint32_t*>(depthRow) + x0;
        uint32_t d = 0;
        if constexpr (kDithered) d = columnDither[x0 & 7] ^ (seed & 0xFFu);
        uint32_t s = light;
        uint32_t zValue = depth;
        do {
          const uint32_t ditherByte = d & 0xFFu;
          bool draw = true;
          if constexpr (ScreenDoor) draw = ditherByte < opacity;
          if constexpr (Depth == DepthTest::Inclusive) draw = *z <= zValue;
          if constexpr (Depth == DepthTest::Strict) draw = draw && *z < zValue;
          if (draw) {
            if constexpr (Smooth) {
              *p = shadeRow[((s + ditherByte) >> 8) & 0xFFu];
            } else {
              *p = colour;
            }
            if constexpr (kDepth) *z = zValue;
          }
          ++p;
          if constexpr (kDepth) {
            ++z;
            zValue += depthStep;
          }
          if constexpr (Smooth) s += lightStep;
          if constexpr (kDithered) d ^= d >> 6;
        } while (p != end);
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

}  // namespace

void FlatSpan(SpanParameterBlock* block) {
  shadedSpanRows<false, false, DepthTest::None>(block);
}
void FlatDepthSpan(SpanParameterBlock* block) {
  shadedSpanRows<false, false, DepthTest::Inclusive>(block);
}
void FlatScreenDoorSpan(SpanParameterBlock* block) {
  shadedSpanRows<false, true, DepthTest::None>(block);
}
void FlatScreenDoorDepthSpan(SpanParameterBlock* block) {
  shadedSpanRows<false, true, DepthTest::Strict>(block);
}
void SmoothSpan(SpanParameterBlock* block) {
  shadedSpanRows<true, false, DepthTest::None>(block);
}
void SmoothDepthSpan(SpanParameterBlock* block) {
  shadedSpanRows<true, false, DepthTest::Inclusive>(block);
}
void SmoothScreenDoorSpan(SpanParameterBlock* block) {
  shadedSpanRows<true, true, DepthTest::None>(block);
}
void SmoothScreenDoorDepthSpan(SpanParameterBlock* block) {
  shadedSpanRows<true, true, DepthTest::Strict>(block);
}
