// The renderer-level open: the renderer's slots and the tables its
// rasterisers read.
#ifndef ZADI_DRIVER_RENDERER_OPEN_H
#define ZADI_DRIVER_RENDERER_OPEN_H

#include "colour/shade.h"
#include "driver/records.h"

// 1, or 0 when a table cannot be allocated or the depth is not supported.
int32_t openRenderer(DeviceRecord* record, int32_t depth);

// Sizes of the renderer's table blocks. The shade tables start on a 256-byte
// boundary inside blocks 256 bytes larger than the tables.
constexpr size_t kReciprocalTableBytes = 8320;
constexpr size_t kTextureShadeTableBytes8 = 8192;
constexpr size_t kShadeTableBytes = 4640;
// Readers index the table with a 16-bit colour word and no bound (colour &
// 0xFFE0 plus a level, or colour & 0xFF00 plus a byte), and words past the
// 145 ramps reach the host, also from rendererControl code 1 for levels
// outside 0 to 31: every offset such a word can reach stays readable, zeroed
// past the table, so that it draws palette index 0.
constexpr size_t kShadeTableReadableBytes = 0x10000;
// Every page a smooth-lit span can name (see kTextureShadePages).
constexpr size_t kTextureShadeTableReadableBytes8 = size_t{kTextureShadePages} * 256;
constexpr size_t kTextureShadeTableBytes16 = 1024;
constexpr size_t kTableAlignment = 256;

#endif
