// Single colours to and from the DeviceColour of the current depth.
#include "colour/palette.h"
#include "colour/shade.h"
#include "image/convert.h"

namespace {
// c >> n in 32-bit signed arithmetic (the sign kept), as unsigned bits ready
// to be shifted left without overflow.
uint32_t signedShiftRight(int32_t c, int n) { return static_cast<uint32_t>(c >> n); }
}  // namespace

// Components run from 0 to 0xFFFF and are not clamped: a negative one keeps its sign bits, which
// the OR spreads over the fields above it. At depth 16, (0xFFFF, 0x8000, 0) gives 31 << 11 | 32 <<
// 5 = 0xFC00.
uint32_t colourToPixel(const int32_t* colour) {
  const int32_t r = colour[0];
  const int32_t g = colour[1];
  const int32_t b = colour[2];
  switch (recordDepth()) {
    case 1:
    case 2:
      return signedShiftRight(r, 8) << 24 | signedShiftRight(g, 8) << 16 |
             signedShiftRight(b, 8) << 8;
    case 8:
      // The mask on the colour word keeps a negative word's sign bits out of the 5-6-5 copy.
      return signedShiftRight(r, 11) << 27 | signedShiftRight(g, 10) << 21 |
             signedShiftRight(b, 11) << 16 |
             (static_cast<uint32_t>(colourWordOfRgb(r, g, b)) & 0xFFFFu);
    case 15:
      return signedShiftRight(r, 11) << 10 | signedShiftRight(g, 11) << 5 | signedShiftRight(b, 11);
    case 16:
      return signedShiftRight(r, 11) << 11 | signedShiftRight(g, 10) << 5 | signedShiftRight(b, 11);
    default:
      return 0;
  }
}

void pixelToColour(uint32_t value, int32_t* colour) {
  uint32_t r, g, b;
  switch (recordDepth()) {
    case 8:
      // Only the high half is decoded; the colour word plays no part.
      r = (value >> 16) & 0xF800;
      g = ((value >> 21) & 0x3F) << 10;
      b = ((value >> 16) & 0x1F) << 11;
      break;
    case 15:
      r = (value & 0x7C00) << 1;
      g = (value & 0x3E0) << 6;
      b = (value & 0x1F) << 11;
      break;
    case 16:
      r = value & 0xF800;
      g = (value & 0x7E0) << 5;
      b = (value & 0x1F) << 11;
      break;
    default:
      // Depths 1 and 2 also end here, leaving the caller's colour as it was.
      return;
  }
  // Bits dropped in packing come back as zero, so a red of 0xFFFF returns as 0xF800.
  colour[0] = static_cast<int32_t>(r);
  colour[1] = static_cast<int32_t>(g);
  colour[2] = static_cast<int32_t>(b);
}

// Unsigned arithmetic lets a's top byte fall off without signed overflow. b is added, not ORed, so
// above 0xFF it carries: (1, 0x100) gives 0x200.
int32_t shiftAddPixel(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) << 8) + static_cast<uint32_t>(b));
}
