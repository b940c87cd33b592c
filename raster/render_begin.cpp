// Making a raster the current render target.
#include <cstdint>

#include "driver/state.h"
#include "raster/raster_ops.h"
#include "raster/row_address.h"
#include "render/dither_tables.h"
#include "render/span_block.h"

// Makes a raster the target in two levels. The device level rebuilds the row table if it is marked
// stale, then calls previousRenderBegin; the renderer level publishes rows, pitch, clip limits and
// dither pointers in driverState. Both read the raster's image without a null test.
void deviceRenderBegin(Raster* raster, int32_t ignored) {
  Image* image = raster->image;
  if (image->imageFlags & kImageRowTableStale) {
    uint8_t** rowTable = raster->rowTable;
    const int32_t rows = image->imageHeight;
    for (int32_t y = 0; y < rows; ++y) {
      rowTable[y] = rowBelow(image->pixels, image->stride, y);
    }
    image->imageFlags &= ~kImageRowTableStale;
  }
  driverState.previousRenderBegin(raster, ignored);
  // Copied after the chained call because that call sets these pointers for the new target's
  // window position.
  spanCopies.ColumnDither = driverState.ColumnDither;
  spanCopies.ColumnDitherB = driverState.ColumnDitherB;
  spanCopies.currentPitch = image->stride;
}

void rendererRenderBegin(Raster* raster, int32_t) {
  // The dither pattern stays fixed to the window wherever the raster sits.
  const uint32_t phaseX = static_cast<uint32_t>(raster->windowX) & 7;
  // The mask also wraps negative positions: windowY -3 gives phase 5.
  const uint32_t phaseY = static_cast<uint32_t>(raster->windowY) & 7;
  driverState.currentRowTable = raster->rowTable;
  driverState.currentPitch = raster->image->stride;
  // Clip limits are 16.16 fixed point: width 320 becomes 20971520.
  driverState.clipLimitX = static_cast<int32_t>(static_cast<uint32_t>(raster->width) << 16);
  driverState.clipLimitY = static_cast<int32_t>(static_cast<uint32_t>(raster->height) << 16);
  // Parallel cameras draw perspective materials with the linear handlers.
  driverState.handlerMask = (~raster->projection & 2) | 5;
  driverState.ColumnDither = &DitherColumnTableA[phaseX];
  driverState.RowDither = &DitherRowTableA[phaseY];
  driverState.ColumnDitherB = &DitherColumnTableB[phaseX];
  driverState.RowDitherB = &DitherRowTableB[phaseY];
}
