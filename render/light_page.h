// The TextureShadeTable page of a flat-lit textured polygon, shared by the
// linear and the perspective handlers.
#ifndef ZADI_RENDER_LIGHT_PAGE_H
#define ZADI_RENDER_LIGHT_PAGE_H

#include <cstdint>

#include "driver/state.h"

// The page of the polygon light's level; the colour word plays no part. A
// light outside 0..31 levels is the caller's fault; it is kept to the table
// rather than read past it.
inline const uint8_t* flatLightPage(int32_t light) {
  int32_t level = light >> 16;
  if (level < 0) level = 0;
  if (level > 31) level = 31;
  return driverState.textureShadeTable + level * 256;
}

#endif
