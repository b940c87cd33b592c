// The host's palette-entry operations.
#include <cstdint>

#include "colour/palette.h"
#include "colour/shade.h"
#include "driver/state.h"
#include "platform/win32_api.h"

int32_t setPaletteEntries(int32_t start, int32_t count, uint8_t* records) {
  // An empty change is the host's way of asking for fresh shade tables.
  if (count <= 0) {
    rebuildShadeTables();
    return 1;
  }
  // Written so that no sum can wrap: start >= 10 keeps 246 - start in range.
  if (start < kFirstDriverEntry || count > kLastDriverEntry + 1 - start) return 0;
  if (!records) return 0;

  DriverState& state = driverState;
  PALETTEENTRY entries[kLastDriverEntry + 1 - kFirstDriverEntry];
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = records + 4 * i;
    state.PaletteRed[start + i] = record[0];
    state.PaletteGreen[start + i] = record[1];
    state.PaletteBlue[start + i] = record[2];
    entries[i] = {record[0], record[1], record[2], PC_NOCOLLAPSE};
  }
  // Not checked: without a logical palette there is nothing to update.
  SetPaletteEntries(state.paletteHandle, static_cast<UINT>(start), static_cast<UINT>(count),
                    entries);
  rebuildShadeTables();
  return 1;
}

int32_t getPaletteEntries(int32_t start, int32_t count, uint8_t* records) {
  if (start < 0 || count <= 0 || count > 256 - start) return 0;
  if (!records) return 0;
  const DriverState& state = driverState;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* record = records + 4 * i;
    record[0] = state.PaletteRed[start + i];
    record[1] = state.PaletteGreen[start + i];
    record[2] = state.PaletteBlue[start + i];
  }
  return 1;
}
