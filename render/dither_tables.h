// The four constant dither tables, 16 entries each (8 to 15 repeat 0 to 7),
// so that eight consecutive entries can be read from any of eight phases.
#ifndef ZADI_RENDER_DITHER_TABLES_H
#define ZADI_RENDER_DITHER_TABLES_H

#include <cstdint>

extern const uint32_t DitherColumnTableA[16];
extern const uint32_t DitherRowTableA[16];
extern const uint32_t DitherColumnTableB[16];
extern const uint32_t DitherRowTableB[16];

#endif
