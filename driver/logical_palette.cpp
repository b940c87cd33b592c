/*
 * Copies the driver's palette arrays into a temporary LOGPALETTE and has GDI make a palette from
 * it; the arrays must be filled first, and the caller owns the handle.
 */
#include "driver/logical_palette.h"

#include <cstddef>

#include "colour/palette.h"
#include "driver/heap.h"
#include "driver/state.h"

namespace {
constexpr int kPaletteEntries = 256;
constexpr WORD kPaletteVersion = 0x300;
}  // namespace

HPALETTE createLogicalPalette() {
  // The header is 4 bytes and each entry 4, so 1028 bytes in all.
  const size_t bytes = offsetof(LOGPALETTE, palPalEntry) + kPaletteEntries * sizeof(PALETTEENTRY);
  auto* block = static_cast<unsigned char*>(heapAlloc(bytes));
  if (!block) return nullptr;
  auto* palette = reinterpret_cast<LOGPALETTE*>(block);
  palette->palVersion = kPaletteVersion;
  palette->palNumEntries = kPaletteEntries;
  // Reached through the block so that no index goes past the declared
  // one-entry array.
  auto* entries = reinterpret_cast<PALETTEENTRY*>(block + offsetof(LOGPALETTE, palPalEntry));
  const DriverState& s = driverState;
  for (int i = 0; i < kPaletteEntries; ++i) {
    entries[i].peRed = s.PaletteRed[i];
    entries[i].peGreen = s.PaletteGreen[i];
    entries[i].peBlue = s.PaletteBlue[i];
    entries[i].peFlags = (i >= kFirstDriverEntry && i <= kLastDriverEntry) ? PC_NOCOLLAPSE : 0;
  }
  HPALETTE handle = CreatePalette(palette);
  // CreatePalette keeps its own copy, so the block goes whether or not it succeeded.
  heapFree(block);
  return handle;
}
