// The driver's logical palette, built from the palette arrays.
#ifndef ZADI_DRIVER_LOGICAL_PALETTE_H
#define ZADI_DRIVER_LOGICAL_PALETTE_H

#include "platform/win32_api.h"

// 256 entries from PaletteRed, PaletteGreen and PaletteBlue; the driver's
// entries 10 to 245 are marked PC_NOCOLLAPSE. Null on failure.
HPALETTE createLogicalPalette();

#endif
