// Raster storage per output mode, the render target and the rectangle
// operations on it.
#ifndef ZADI_RASTER_RASTER_OPS_H
#define ZADI_RASTER_RASTER_OPS_H

#include "driver/records.h"

// Output mode 1: a packed DIB in a heap block.
int32_t rasterCreateMemoryDib(Raster* raster, int32_t width, int32_t height);
void rasterDestroyMemoryDib(Raster* raster);
// Output mode 2: a DIB section in a memory DC.
int32_t rasterCreateDibSection(Raster* raster, int32_t width, int32_t height);
void rasterDestroyDibSection(Raster* raster);
// Output mode 3: a WinG bitmap in a WinG DC.
int32_t rasterCreateWinG(Raster* raster, int32_t width, int32_t height);
void rasterDestroyWinG(Raster* raster);

// Device level: refreshes a stale RowTable, then chains to the renderer level.
void deviceRenderBegin(Raster* raster, int32_t ignored);
// Renderer level: publishes the target in DriverState.
void rendererRenderBegin(Raster* raster, int32_t ignored);

void fillRect(Raster* colourSource, PixelRect* rect);
void clearDepthRect(PixelRect* rect);
void copyRect(CopySource* source, PixelRect* rect, int32_t x, int32_t y);
Image* copyRasterToImage(Raster* raster, Image* image);
void releaseBlock(void** location);

#endif
