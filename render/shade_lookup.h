// From a material colour word and a 16.16 light to ShadeTable entries.
//
// The colour word selects a 32-entry ramp at offset colour & 0xFFE0; the
// light's integer part is the level. Ramps with bit 5 set are stored
// mirrored, so their level is taken from 0x1F0000 - light.
#ifndef ZADI_RENDER_SHADE_LOOKUP_H
#define ZADI_RENDER_SHADE_LOOKUP_H

#include <cstdint>

#include "driver/state.h"
#include "render/fixed_point.h"

inline int32_t rampLight(int32_t colour, int32_t light) {
  return (colour & 0x20) ? wrapSub(0x1F0000, light) : light;
}

// The level of a 16.16 light. One outside 0..31 levels (negative, or
// reversed past the ramp's end) takes the nearest level rather than a
// neighbouring ramp or page, or memory outside the table.
inline int32_t lightLevel(int32_t light) {
  int32_t level = light >> 16;
  if (level < 0) level = 0;
  if (level > 31) level = 31;
  return level;
}

// The one palette index of a flat primitive.
inline uint8_t flatShade(int32_t colour, int32_t light) {
  const int32_t level = lightLevel(rampLight(colour, light));
  return driverState.shadeTable[(colour & 0xFFE0) + level];
}

// The 16-bit smooth light of a vertex: 8.8 level in bits 0-12, the low three
// ramp-select bits of the colour in bits 13-15, so that the high byte of
// light plus dither is the low byte of the ShadeTable offset.
inline int32_t smoothLight(int32_t colour, int32_t light) {
  return static_cast<uint16_t>(static_cast<uint32_t>(rampLight(colour, light) >> 8) +
                               (static_cast<uint32_t>(colour & 0xE0) << 8));
}

// The 256-aligned start of the ShadeTable page that holds the colour's ramp.
inline const uint8_t* smoothShadeRow(int32_t colour) {
  return driverState.shadeTable + (colour & 0xFF00);
}

#endif
