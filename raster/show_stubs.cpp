// Placeholders for window output until it is built.
#include "raster/show.h"

int32_t rasterShowMemoryDib(Raster*, PixelRect*, HDC) { return 0; }
int32_t rasterShowDibSection(Raster*, PixelRect*, HDC) { return 0; }
int32_t rasterShowWinG(Raster*, PixelRect*, HDC) { return 0; }
void paletteChangedMemoryDib(Raster*) {}
void paletteChangedDibSection(Raster*) {}
void paletteChangedWinG(Raster*) {}
