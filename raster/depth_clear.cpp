// Clearing a rectangle of the ZBuffer to the farthest depth.
#include <cstdint>

#include "driver/state.h"
#include "raster/pattern_store.h"
#include "raster/raster_ops.h"
#include "raster/row_address.h"

void clearDepthRect(PixelRect* rect) {
  if (rect->width <= 0 || rect->height <= 0) return;
  const int32_t pitch = driverState.zBufferPitch;
  // Exactly the rectangle's entries: depth beside it may be kept by the host.
  uint8_t* base = reinterpret_cast<uint8_t*>(driverState.zBuffer);
  uint8_t* first = pixelAt(rowBelow(base, pitch, rect->y), rect->x, 4);
  // Zero is the farthest depth.
  storePatternRows(first, pitch, static_cast<uint32_t>(rect->width) * 4u, rect->height, 0);
}
