// Output mode 1: the raster is a packed DIB in one heap block: header,
// 256-entry colour table, then the bottom-up pixel rows.
#include <cstdint>

#include "driver/heap.h"
#include "raster/raster_ops.h"
#include "raster/storage.h"

namespace {

int32_t createMemoryDib(const StorageShape& shape, RasterBacking* backing, StorageResult* result) {
  if (shape.imageBytes > static_cast<uint32_t>(INT32_MAX) - kDibIndexedHeaderBytes) return 0;
  auto* block = static_cast<uint8_t*>(heapAlloc(kDibIndexedHeaderBytes + shape.imageBytes));
  if (!block) return 0;
  writeDibHeader(block, shape, shape.imageBytes);
  writeDibColourTable(block, shape.depth);

  uint8_t* bits = block + kDibIndexedHeaderBytes;
  backing->dc = nullptr;
  backing->bits = bits;
  backing->bitmapInfo = reinterpret_cast<BITMAPINFO*>(block);
  setBottomUpRows(shape, bits, result);
  result->deviceHandle = block;
  return 1;
}

void releaseMemoryDib(RasterBacking* backing) { heapFree(backing->bitmapInfo); }

}  // namespace

int32_t rasterCreateMemoryDib(Raster* raster, int32_t width, int32_t height) {
  // The packed block always holds 8-bit pixels.
  return createRasterStorage(raster, width, height, 8, createMemoryDib);
}

void rasterDestroyMemoryDib(Raster* raster) { destroyRasterStorage(raster, releaseMemoryDib); }
