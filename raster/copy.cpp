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
  const int32_t dstStride = driverState.currentPitch;
  const int32_t srcStride = from->stride;
  // The source may be the target itself. Within a row memmove copies as if
  // through a buffer; across rows, a target below its source is copied from
  // the last row up, so that no source row is overwritten before it is read.
  const uintptr_t dstAddress = reinterpret_cast<uintptr_t>(dst);
  const uintptr_t srcAddress = reinterpret_cast<uintptr_t>(src);
  const bool targetBelow =
      dstStride == srcStride && (srcStride > 0 ? dstAddress > srcAddress : dstAddress < srcAddress);
  int32_t rowStep = 1;
  if (targetBelow) {
    dst = rowBelow(dst, dstStride, rect->height - 1);
    src = rowBelow(src, srcStride, rect->height - 1);
    rowStep = -1;
  }
  for (int32_t row = 0; row < rect->height; ++row) {
    std::memmove(dst, src, count);
    dst = rowBelow(dst, dstStride, rowStep);
    src = rowBelow(src, srcStride, rowStep);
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
