// Output mode 3: the raster is a WinG bitmap selected into a WinG DC, in the
// orientation WinG recommends unless option 1003 chose one.
#include <cstdint>
#include <cstring>

#include "driver/heap.h"
#include "driver/state.h"
#include "raster/raster_ops.h"
#include "raster/storage.h"

namespace {

bool wingBound() {
  const WinGEntryPoints& wing = driverState.wing;
  return wing.createDC && wing.recommendDIBFormat && wing.createBitmap && wing.getDIBPointer;
}

// All 256 entries of the logical palette (zero without one), then the
// driver's entries 10 to 245 over them.
void writeWinGColourTable(uint8_t* table) {
  PALETTEENTRY entries[256] = {};
  if (driverState.paletteHandle) GetPaletteEntries(driverState.paletteHandle, 0, 256, entries);
  for (uint32_t i = 0; i < 256; ++i) {
    table[4 * i] = entries[i].peBlue;
    table[4 * i + 1] = entries[i].peGreen;
    table[4 * i + 2] = entries[i].peRed;
    table[4 * i + 3] = 0;
  }
  writeDriverColours(table);
}

int32_t createWinGBitmap(const StorageShape& shape, RasterBacking* backing, StorageResult* result) {
  const WinGEntryPoints& wing = driverState.wing;
  HDC dc = wing.createDC();
  if (!dc) return 0;
  auto* header = static_cast<uint8_t*>(heapAllocZeroed(kDibIndexedHeaderBytes));
  if (!header) {
    DeleteDC(dc);
    return 0;
  }
  auto* info = reinterpret_cast<BITMAPINFO*>(header);
  if (!wing.recommendDIBFormat(info)) {
    heapFree(header);
    DeleteDC(dc);
    return 0;
  }

  BITMAPINFOHEADER format;
  std::memcpy(&format, header, sizeof format);
  format.biBitCount = 8;
  if (driverState.orientation != 0) format.biHeight = driverState.orientation;
  // Only the sign of the recommendation counts: a height other than the
  // raster's would not match the rows the driver addresses.
  const bool topDown = format.biHeight < 0;
  format.biWidth = shape.w4;
  format.biHeight = topDown ? -shape.height : shape.height;
  format.biClrUsed = 256;
  format.biClrImportant = 256;
  std::memcpy(header, &format, sizeof format);
  writeWinGColourTable(header + kDibHeaderBytes);

  HBITMAP bitmap = wing.createBitmap(dc, info, nullptr);
  void* bits = bitmap ? wing.getDIBPointer(bitmap, info) : nullptr;
  if (!keepBitmapInDc(dc, bitmap, bits, header, backing)) return 0;
  if (topDown) {
    result->pixels = backing->bits;
    result->stride = static_cast<int32_t>(shape.pitch);
  } else {
    setBottomUpRows(shape, backing->bits, result);
    result->bottomUpWinG = true;
  }
  result->deviceHandle = dc;
  return 1;
}

}  // namespace

int32_t rasterCreateWinG(Raster* raster, int32_t width, int32_t height) {
  if (!wingBound()) {
    raster->rowTable = nullptr;
    return 0;
  }
  // WinG bitmaps are always 8 bits per pixel.
  return createRasterStorage(raster, width, height, 8, createWinGBitmap);
}

void rasterDestroyWinG(Raster* raster) { destroyRasterStorage(raster, releaseBitmapInDc); }
