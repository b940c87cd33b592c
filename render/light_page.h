// The TextureShadeTable page of a flat-lit textured polygon, shared by the
// linear and the perspective handlers.
#ifndef ZADI_RENDER_LIGHT_PAGE_H
#define ZADI_RENDER_LIGHT_PAGE_H

#include <cstdint>

#include "driver/state.h"
#include "render/shade_lookup.h"

// The page of the polygon light's level; the colour word plays no part.
inline const uint8_t* flatLightPage(int32_t light) {
  return driverState.textureShadeTable + lightLevel(light) * 256;
}

#endif
