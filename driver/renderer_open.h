// The renderer-level open: the renderer's slots and the tables its
// rasterisers read.
#ifndef ZADI_DRIVER_RENDERER_OPEN_H
#define ZADI_DRIVER_RENDERER_OPEN_H

#include "driver/records.h"

// 1, or 0 when a table cannot be allocated or the depth is not supported.
int32_t openRenderer(DeviceRecord* record, int32_t depth);

// Sizes of the renderer's table blocks. The shade tables start on a 256-byte
// boundary inside blocks 256 bytes larger than the tables.
constexpr size_t kReciprocalTableBytes = 8320;
constexpr size_t kTextureShadeTableBytes8 = 8192;
constexpr size_t kShadeTableBytes = 4640;
// Smooth spans read a whole 256-byte page from a ramp's page start, and light
// that overshoots level 31 where an edge restarts reaches past the grey ramp
// at the end: the last page stays readable (zeroed) past the table.
constexpr size_t kShadeTableReadableBytes = 0x1200 + 256;
constexpr size_t kTextureShadeTableBytes16 = 1024;
constexpr size_t kTableAlignment = 256;

#endif
