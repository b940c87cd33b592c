// The ShadeTable and TextureShadeTable, and the colour word of an RGB colour.
#ifndef ZADI_COLOUR_SHADE_H
#define ZADI_COLOUR_SHADE_H

#include <cstdint>

void rebuildShadeTables();
// rendererControl code 1: the ShadeTable offset of three float components
// (negative ones are zeroed in place) at the caller's light level.
int32_t shadeOffsetOfFloatColour(float* components, int32_t level);

#endif
