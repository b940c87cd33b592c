// The palette arrays, the host's palette-entry operations and the
// renderer-level query and control.
//
// Entries 0 to 9 and 246 to 255 are the display's static colours; only 10 to
// 245 belong to the driver and may be set by the host.
#ifndef ZADI_COLOUR_PALETTE_H
#define ZADI_COLOUR_PALETTE_H

#include <cstdint>

#include "driver/state.h"

// The entries the host may set; the rest are the display's static colours.
constexpr int32_t kFirstDriverEntry = 10;
constexpr int32_t kLastDriverEntry = 245;

// The DeviceRecord's `depth`, which the renderer-level codes test; 0 while no
// host is known.
inline int32_t recordDepth() { return driverState.host ? driverState.host->device.depth : 0; }

// Open step at raster depth 8 or less: the system palette (or black), then
// the default palette into entries 10 to 230.
void capturePalette();
// Records are 4 bytes: red, green, blue and a byte that set ignores and get
// leaves alone. Both return 1 when done, 0 when refused.
int32_t setPaletteEntries(int32_t start, int32_t count, uint8_t* records);
int32_t getPaletteEntries(int32_t start, int32_t count, uint8_t* records);
int32_t rendererQuery(int32_t code, void* out, int32_t size);
// Returns 1 or 0, except code 1, which returns a ShadeTable offset.
int32_t rendererControl(int32_t code, int32_t arg, void* data, int32_t size);

#endif
