// Single colours to and from the DeviceColour of the current depth.
#include "colour/palette.h"
#include "colour/shade.h"
#include "image/convert.h"

uint32_t colourToPixel(const int32_t* colour) {
  // Unsigned shifts: the bits kept are those the signed formulas keep.
  const uint32_t r = static_cast<uint32_t>(colour[0]);
  const uint32_t g = static_cast<uint32_t>(colour[1]);
  const uint32_t b = static_cast<uint32_t>(colour[2]);
  switch (recordDepth()) {
    case 1:
    case 2:
      return (r >> 8) << 24 | (g >> 8) << 16 | (b >> 8) << 8;
    case 8:
      return (r >> 11) << 27 | (g >> 10) << 21 | (b >> 11) << 16 |
             (static_cast<uint32_t>(colourWordOfRgb(colour[0], colour[1], colour[2])) & 0xFFFFu);
    case 15:
      return (r >> 11) << 10 | (g >> 11) << 5 | (b >> 11);
    case 16:
      return (r >> 11) << 11 | (g >> 10) << 5 | (b >> 11);
    default:
      return 0;
  }
}

void pixelToColour(uint32_t value, int32_t* colour) {
  uint32_t r, g, b;
  switch (recordDepth()) {
    case 8:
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
      return;
  }
  colour[0] = static_cast<int32_t>(r);
  colour[1] = static_cast<int32_t>(g);
  colour[2] = static_cast<int32_t>(b);
}

int32_t shiftAddPixel(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) << 8) + static_cast<uint32_t>(b));
}
