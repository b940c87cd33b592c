// Bringing a raster's colour table and fill colour index up to date after a
// palette change. Only the driver's entries 10 to 245 are rewritten; the
// static colours around them stay as the raster was created with.
#include "colour/palette.h"
#include "driver/state.h"
#include "image/convert.h"
#include "raster/show.h"

namespace {
constexpr int32_t kDriverEntryCount = kLastDriverEntry - kFirstDriverEntry + 1;  // 236

void driverEntryQuads(RGBQUAD* quads) {
  for (int32_t i = 0; i < kDriverEntryCount; ++i) {
    const int32_t k = kFirstDriverEntry + i;
    quads[i] = {driverState.PaletteBlue[k], driverState.PaletteGreen[k], driverState.PaletteRed[k],
                0};
  }
}

// The fill colour's 5-6-5 copy widened back to 8 bits per component and
// matched (depth 8 only).
void refreshColourIndex(Raster* raster) {
  if (recordDepth() != 8) return;
  DeviceRecord* device = hostDevice();
  int32_t colour[3] = {};
  device->pixelToColour(static_cast<uint32_t>(raster->colourValue), colour);
  const uint32_t r = (static_cast<uint32_t>(colour[0]) >> 8) & 0xF8;
  const uint32_t g = (static_cast<uint32_t>(colour[1]) >> 8) & 0xFC;
  const uint32_t b = (static_cast<uint32_t>(colour[2]) >> 8) & 0xF8;
  const uint8_t rgb[3] = {static_cast<uint8_t>(r | r >> 5), static_cast<uint8_t>(g | g >> 6),
                          static_cast<uint8_t>(b | b >> 5)};
  raster->colourIndex = device->matchColour(rgb);
}
}  // namespace

void paletteChangedMemoryDib(Raster* raster) {
  // On a palette display the table holds palette indices, which stay right.
  // Host-supplied pixels have no packed block of ours to rewrite.
  const bool ownBlock = raster->image && raster->image->backing;
  if (driverState.indexedRaster && !driverState.paletteDevice && ownBlock) {
    auto* table = reinterpret_cast<uint8_t*>(raster->deviceHandle) + sizeof(BITMAPINFOHEADER);
    for (int32_t k = kFirstDriverEntry; k < kFirstDriverEntry + kDriverEntryCount; ++k) {
      uint8_t* quad = table + 4 * k;
      quad[0] = driverState.PaletteBlue[k];
      quad[1] = driverState.PaletteGreen[k];
      quad[2] = driverState.PaletteRed[k];
    }
  }
  refreshColourIndex(raster);
}

void paletteChangedDibSection(Raster* raster) {
  RGBQUAD quads[kDriverEntryCount];
  driverEntryQuads(quads);
  SetDIBColorTable(static_cast<HDC>(raster->deviceHandle), kFirstDriverEntry, kDriverEntryCount,
                   quads);
  refreshColourIndex(raster);
}

void paletteChangedWinG(Raster* raster) {
  RGBQUAD quads[kDriverEntryCount];
  driverEntryQuads(quads);
  driverState.wing.setDIBColorTable(static_cast<HDC>(raster->deviceHandle), kFirstDriverEntry,
                                    kDriverEntryCount, quads);
  refreshColourIndex(raster);
}
