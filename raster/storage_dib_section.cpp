// Output mode 2: the raster is a bottom-up DIB section selected into its own
// memory DC.
#include <cstdint>

#include "driver/heap.h"
#include "driver/state.h"
#include "raster/raster_ops.h"
#include "raster/storage.h"

namespace {

uint32_t dibSectionHeaderBytes(int32_t depth) {
  if (driverState.indexedRaster) return kDibIndexedHeaderBytes;
  return depth == 16 ? kDibMaskHeaderBytes : kDibHeaderBytes;
}

int32_t createDibSection(const StorageShape& shape, RasterBacking* backing, StorageResult* result) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  if (driverState.paletteDevice) {
    SelectPalette(dc, driverState.paletteHandle, TRUE);
    RealizePalette(dc);
  }

  auto* header = static_cast<uint8_t*>(heapAllocZeroed(dibSectionHeaderBytes(shape.depth)));
  if (!header) {
    DeleteDC(dc);
    return 0;
  }
  writeDibHeader(header, shape, 0);
  writeDibColourTable(header, shape.depth);
  auto* info = reinterpret_cast<BITMAPINFO*>(header);

  void* bits = nullptr;
  const UINT usage = driverState.paletteDevice ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  HBITMAP bitmap = CreateDIBSection(dc, info, usage, &bits, nullptr, 0);
  HGDIOBJ previous = nullptr;
  if (bitmap && bits) previous = SelectObject(dc, bitmap);
  if (!previous) {
    if (bitmap) DeleteObject(bitmap);
    heapFree(header);
    DeleteDC(dc);
    return 0;
  }

  backing->dc = dc;
  backing->bits = static_cast<uint8_t*>(bits);
  backing->bitmapInfo = info;
  backing->bitmap = bitmap;
  backing->previousBitmap = previous;
  result->pixels = backing->bits + static_cast<uint32_t>(shape.height - 1) * shape.pitch;
  result->stride = -static_cast<int32_t>(shape.pitch);
  result->deviceHandle = dc;
  return 1;
}

}  // namespace

// Also used by the WinG storage: both keep a bitmap in a memory DC.
void releaseBitmapInDc(RasterBacking* backing) {
  SelectObject(backing->dc, backing->previousBitmap);
  DeleteObject(backing->bitmap);
  DeleteDC(backing->dc);
  heapFree(backing->bitmapInfo);
}

int32_t rasterCreateDibSection(Raster* raster, int32_t width, int32_t height) {
  return createRasterStorage(raster, width, height, driverState.rasterDepth, createDibSection);
}

void rasterDestroyDibSection(Raster* raster) { destroyRasterStorage(raster, releaseBitmapInDc); }
