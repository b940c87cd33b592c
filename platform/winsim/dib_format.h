// The layout of a device-independent bitmap as its BITMAPINFO describes it.
#ifndef ZADI_PLATFORM_WINSIM_DIB_FORMAT_H
#define ZADI_PLATFORM_WINSIM_DIB_FORMAT_H

#include <cstdint>

#include "platform/win32.h"
#include "platform/winsim/pixels.h"

namespace winsim {

// Largest pixel block the machine allocates or reads for one bitmap.
constexpr uint64_t kMaxPixelBytes = 256u << 20;

struct DibFormat {
  int width = 0;
  int height = 0;  // positive
  bool topDown = false;
  unsigned bitCount = 8;
  DWORD compression = BI_RGB;
  ChannelMasks masks{};
  uint32_t colourCount = 0;  // entries in the caller's colour table (8 bits or less)
  uint32_t tableOffset = 0;  // byte offset of the colour table from the header
  uint32_t rowBytes = 0;     // DWORD-aligned
  uint32_t imageBytes = 0;   // rowBytes x height
};

// False with *error set for a header this machine does not accept: biSize
// below 40, a width or height of 0 or less (height may be negative), planes
// other than 1, a bit count other than 1, 4, 8, 16, 24, 32, compression other
// than BI_RGB or (at 16 and 32 bits) BI_BITFIELDS with valid masks.
bool parseDib(const BITMAPINFO* info, DibFormat* format, DWORD* error);

// View of caller-owned DIB pixels; rows past `rows` are not part of it.
// For a bottom-up DIB `bits` holds the bottom row first.
PixelView dibView(const DibFormat& format, const void* bits, int rows, const uint32_t* colours,
                  uint32_t colourCount);

}  // namespace winsim

#endif
