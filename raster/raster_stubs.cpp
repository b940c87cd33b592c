// Placeholders for the raster operations until they are built.
#include "raster/raster_ops.h"

// Bodies that do nothing: each create call returns 0, copyRasterToImage returns null, and the rest
// return at once. No argument is read, so null pointers are accepted and driverState is left
// untouched.
int32_t rasterCreateMemoryDib(Raster*, int32_t, int32_t) { return 0; }
void rasterDestroyMemoryDib(Raster*) {}
int32_t rasterCreateDibSection(Raster*, int32_t, int32_t) { return 0; }
void rasterDestroyDibSection(Raster*) {}
int32_t rasterCreateWinG(Raster*, int32_t, int32_t) { return 0; }
void rasterDestroyWinG(Raster*) {}
void deviceRenderBegin(Raster*, int32_t) {}
void rendererRenderBegin(Raster*, int32_t) {}
void fillRect(Raster*, PixelRect*) {}
void clearDepthRect(PixelRect*) {}
void copyRect(CopySource*, PixelRect*, int32_t, int32_t) {}
Image* copyRasterToImage(Raster*, Image*) { return nullptr; }
void releaseBlock(void**) {}
