// Showing rasters in windows and following palette changes, per output mode.
#ifndef ZADI_RASTER_SHOW_H
#define ZADI_RASTER_SHOW_H

#include "driver/records.h"

int32_t rasterShowMemoryDib(Raster* raster, PixelRect* rect, HDC dc);
int32_t rasterShowDibSection(Raster* raster, PixelRect* rect, HDC dc);
int32_t rasterShowWinG(Raster* raster, PixelRect* rect, HDC dc);
void paletteChangedMemoryDib(Raster* raster);
void paletteChangedDibSection(Raster* raster);
void paletteChangedWinG(Raster* raster);

#endif
