// The one ZBuffer shared by every raster.
#ifndef ZADI_RASTER_ZBUFFER_H
#define ZADI_RASTER_ZBUFFER_H

#include <cstdint>

// Grows the ZBuffer to cover width x rows (raster creation); 1, or 0 when the
// larger block cannot be had, the ZBuffer then staying as it was.
int32_t growZBuffer(int32_t width, int32_t rows);
// Replaces the ZBuffer by one of exactly width x rows (depth buffering on);
// 1, or 0 with the ZBuffer absent.
int32_t replaceZBuffer(int32_t width, int32_t rows);
// Frees it: absent, size 0.
void freeZBuffer();

#endif
