// The ShadeTable and TextureShadeTable, and the colour word of an RGB colour.
#ifndef ZADI_COLOUR_SHADE_H
#define ZADI_COLOUR_SHADE_H

#include <cstdint>

void rebuildShadeTables();

#endif
