// Row and pixel addresses from host values. The arithmetic wraps as the
// machine's addresses do, so a stride or offset never overflows a signed type.
#ifndef ZADI_RASTER_ROW_ADDRESS_H
#define ZADI_RASTER_ROW_ADDRESS_H

#include <cstdint>

// A signed 32-bit value as an address offset (sign-extended, then wrapping).
inline uintptr_t addressOffset(int32_t value) {
  return static_cast<uintptr_t>(static_cast<intptr_t>(value));
}

// The row `rows` rows below `row`, rows being `stride` bytes apart.
inline uint8_t* rowBelow(uint8_t* row, int32_t stride, int32_t rows) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(row) +
                                    addressOffset(stride) * addressOffset(rows));
}

// The address of pixel `x` of `row`.
inline uint8_t* pixelAt(uint8_t* row, int32_t x, uint32_t bytesPerPixel) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(row) +
                                    addressOffset(x) * bytesPerPixel);
}

#endif
