// Two's-complement arithmetic that wraps as 32-bit hardware does, without
// signed overflow: the operation is done on unsigned values and converted
// back (the conversion is modular on every compiler we build with). Shared
// by the render, colour and raster code.
#ifndef ZADI_RENDER_WRAP_ARITHMETIC_H
#define ZADI_RENDER_WRAP_ARITHMETIC_H

#include <cstdint>

inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// v << n on the two's complement bit pattern (a plain << of a negative value
// would be undefined).
inline int32_t shiftLeft(int32_t v, int n) {
  return static_cast<int32_t>(static_cast<uint32_t>(v) << n);
}

#endif
