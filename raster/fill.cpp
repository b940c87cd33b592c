// Filling a rectangle of the current render target with a raster's colour.
#include <cstdint>

#include "driver/state.h"
#include "raster/pattern_store.h"
#include "raster/raster_ops.h"
#include "raster/row_address.h"

void fillRect(Raster* colourSource, PixelRect* rect) {
  if (rect->width <= 0 || rect->height <= 0) return;
  const bool wide = driverState.rasterDepth == 16;
  const uint32_t bytesPerPixel = wide ? 2 : 1;
  uint32_t pattern = 0;
  if (wide) {
    pattern = (static_cast<uint32_t>(colourSource->colourValue) & 0xFFFFu) * 0x00010001u;
  } else {
    pattern = (static_cast<uint32_t>(colourSource->colourIndex) & 0xFFu) * 0x01010101u;
  }
  // Exactly the rectangle: pixels beside it may be content the host keeps.
  uint8_t* first = pixelAt(driverState.currentRowTable[rect->y], rect->x, bytesPerPixel);
  storePatternRows(first, driverState.currentPitch,
                   static_cast<uint32_t>(rect->width) * bytesPerPixel, rect->height, pattern);
}
