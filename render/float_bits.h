// The bit pattern of a float, for the set-up code that reads a float's
// exponent and mantissa as integers.
#ifndef ZADI_RENDER_FLOAT_BITS_H
#define ZADI_RENDER_FLOAT_BITS_H

#include <cstdint>
#include <cstring>

inline uint32_t floatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

#endif
