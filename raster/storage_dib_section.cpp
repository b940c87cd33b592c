// Output mode 2: the raster is a bottom-up DIB section selected into its own
// memory DC.
#include <cstdint>

#include "driver/heap.h"
#include "driver/state.h"
#include "raster/raster_ops.h"
#include "raster/storage.h"

namespace {

// Must match what writeDibColourTable writes after the 40-byte header: 1024 bytes of table when
// indexed, 12 bytes of masks at 16 bits, else nothing.
uint32_t dibSectionHeaderBytes(int32_t depth) {
  if (driverState.indexedRaster) return kDibIndexedHeaderBytes;
  return depth == 16 ? kDibMaskHeaderBytes : kDibHeaderBytes;
}

int32_t createDibSection(const StorageShape& shape, RasterBacking* backing, StorageResult* result) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  if (driverState.paletteDevice) {
    // Under DIB_PAL_COLORS the colour table holds indices into the DC's logical palette, so the
    // palette has to be selected before CreateDIBSection resolves them.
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
  // On failure keepBitmapInDc has already deleted the DC and any bitmap and freed the header, so
  // nothing is released here.
  if (!keepBitmapInDc(dc, bitmap, bits, header, backing)) return 0;
  setBottomUpRows(shape, backing->bits, result);
  result->deviceHandle = dc;
  return 1;
}

}  // namespace

int32_t rasterCreateDibSection(Raster* raster, int32_t width, int32_t height) {
  return createRasterStorage(raster, width, height, driverState.rasterDepth, createDibSection);
}

void rasterDestroyDibSection(Raster* raster) { destroyRasterStorage(raster, releaseBitmapInDc); }
