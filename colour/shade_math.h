// Integer helpers of the shading and colour-word arithmetic. The formulas are
// written for 32-bit signed values; wrapAdd, wrapSub and wrapMul
// (driver/wrap_arithmetic.h) give their wrap-around results without signed
// overflow; here are the shift and a float-to-int truncation that is defined
// for every input.
#ifndef ZADI_COLOUR_SHADE_MATH_H
#define ZADI_COLOUR_SHADE_MATH_H

#include <cmath>
#include <cstdint>

#include "driver/wrap_arithmetic.h"

// Arithmetic shift right by 8 (floor division by 256).
inline int32_t wrapShiftRight8(int32_t a) { return a >> 8; }

// Truncation toward zero; NaN gives 0 and values beyond the int32 range give
// its nearest end, where a bare conversion would be undefined.
inline int32_t truncToInt32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

#endif
