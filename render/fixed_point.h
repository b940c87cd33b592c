// Fixed-point helpers shared by triangle setup and the handlers.
//
// Screen x, edge x and slopes are signed 16.16. The arithmetic wraps where the
// hardware's did (driver/wrap_arithmetic.h).
#ifndef ZADI_RENDER_FIXED_POINT_H
#define ZADI_RENDER_FIXED_POINT_H

#include <cstdint>

#include "driver/state.h"
#include "driver/wrap_arithmetic.h"
#include "render/reciprocal_table.h"

// Integer part of a 16.16 value (the floor: an arithmetic shift).
inline int32_t integerPart(int32_t v) { return v >> 16; }

// Slope of an edge of width dx and height h (h >= 1): trunc(dx * 65536 / h).
// Heights 1 and 2 by shifts, short edges by one ReciprocalTable read, the
// rest by a division; all four give the same value.
inline int32_t edgeSlope(int32_t dx, int32_t h) {
  if (h == 1) return shiftLeft(dx, 16);
  if (h == 2) return shiftLeft(dx, 15);
  // One unsigned compare for each range: h 3..31, dx -31..31.
  if (static_cast<uint32_t>(h - 3) <= 28u && static_cast<uint32_t>(dx + 31) <= 62u) {
    return driverState.reciprocalTable[(32 + dx) * kReciprocalColumns + h];
  }
  return shiftLeft(dx, 16) / h;
}

// Per-row (or per-pixel, over a width) step of a difference across h >= 1
// rows: h = 2 is an arithmetic shift, not a truncating division.
inline int32_t rowStep(int32_t difference, int32_t h) {
  if (difference == 0) return 0;
  if (h == 1) return difference;
  if (h == 2) return difference >> 1;
  return difference / h;
}

// (a * 65536) / b with a 64-bit dividend, saturated where the quotient would
// not fit in 32 bits; a zero a or b gives a.
inline int32_t FixedDivide(int32_t a, int32_t b) {
  if (a == 0 || b == 0) return a;
  const uint32_t magnitudeA = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
  const uint32_t magnitudeB = b < 0 ? 0u - static_cast<uint32_t>(b) : static_cast<uint32_t>(b);
  if ((magnitudeA >> 15) >= magnitudeB) {
    return (a < 0) == (b < 0) ? INT32_MAX : INT32_MIN;
  }
  // Below 2^15 the dividend fits in 32 bits and one 32-bit division gives
  // the same truncated quotient; the 64-bit division is a library call here.
  if (magnitudeA < 0x8000u) return shiftLeft(a, 16) / b;
  return static_cast<int32_t>(static_cast<int64_t>(a) * 65536 / b);
}

// FixedDivide for a divisor known to be positive (a Split triangle's width):
// the same result without the divisor's sign and zero tests.
inline int32_t FixedDividePositive(int32_t a, int32_t b) {
  const uint32_t magnitudeA = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
  if (a == 0) return a;
  if ((magnitudeA >> 15) >= static_cast<uint32_t>(b)) return a > 0 ? INT32_MAX : INT32_MIN;
  if (magnitudeA < 0x8000u) return shiftLeft(a, 16) / b;
  return static_cast<int32_t>(static_cast<int64_t>(a) * 65536 / b);
}

#endif
