// The palette arrays, the host's palette-entry operations and the
// renderer-level query and control.
#ifndef ZADI_COLOUR_PALETTE_H
#define ZADI_COLOUR_PALETTE_H

#include <cstdint>

void capturePalette();
int32_t setPaletteEntries(int32_t start, int32_t count, uint8_t* records);
int32_t getPaletteEntries(int32_t start, int32_t count, uint8_t* records);
int32_t rendererQuery(int32_t code, void* out, int32_t size);
int32_t rendererControl(int32_t code, int32_t arg, void* data, int32_t size);

#endif
