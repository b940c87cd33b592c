// Copies between images and the current render target.
#include <cstdint>
#include <cstring>

#include "driver/state.h"
#include "raster/raster_ops.h"
#include "raster/row_address.h"

namespace {
uint32_t rendererBytesPerPixel() { return driverState.rendererDepth == 8 ? 1 : 2; }
}  // namespace

void copyRect(CopySource* source, PixelRect* rect, int32_t x, int32_t y) {
  if (rect->width <= 0 || rect->height <= 0) return;
  const uint32_t bytesPerPixel = rendererBytesPerPixel();
  Image* from = source->image;
  uint8_t* dst = pixelAt(driverState.currentRowTable[y], x, bytesPerPixel);
  uint8_t* src = pixelAt(rowBelow(from->pixels, from->stride, rect->y), rect->x, bytesPerPixel);
  const uint32_t count = static_cast<uint32_t>(rect->width) * bytesPerPixel;
  for (int32_t row = 0; row < rect->height; ++row) {
    // The source may be the target itself: overlapping rows copy as if
    // through a buffer, never smearing.
    std::memmove(dst, src, count);
    dst = rowBelow(dst, driverState.currentPitch, 1);
    src = rowBelow(src, from->stride, 1);
  }
}

Image* copyRasterToImage(Raster* raster, Image* image) {
  if (!raster || !image) return nullptr;
  Image* from = raster->image;
  if (!from || !from->pixels || !image->pixels) return nullptr;
  if (raster->width > 0 && raster->height > 0) {
    const uint32_t count = static_cast<uint32_t>(raster->width) * rendererBytesPerPixel();
    uint8_t* src = from->pixels;
    uint8_t* dst = image->pixels;
    for (int32_t row = 0; row < raster->height; ++row) {
      std::memmove(dst, src, count);
      src = rowBelow(src, from->stride, 1);
      dst = rowBelow(dst, image->stride, 1);
    }
  }
  return image;
}
