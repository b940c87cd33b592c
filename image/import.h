// Importing images row by row: pixel format expansion, then direct storage
// or an on-the-fly box filter to the device's texture size.
//
// Import flags: bit 0 scales to the texture size (and forces 24-bit output),
// bit 1 means rows arrive bottom row first, bit 2 means 24-bit source rows
// are in blue, green, red order.
#ifndef ZADI_IMAGE_IMPORT_H
#define ZADI_IMAGE_IMPORT_H

#include <cstdint>

#include "driver/records.h"

constexpr int32_t kImportScale = 0x1;
constexpr int32_t kImportBottomUp = 0x2;
constexpr int32_t kImportBlueFirst = 0x4;

// Pixels one expanded row holds for `count` source pixels at `bits` per
// pixel: 1- and 4-bit rows expand whole bytes, so their counts round up to 8
// and 4. A row buffer needs 3 bytes for each at 24-bit output.
int64_t expandedPixelCount(int32_t count, int32_t bits);

// Expands a row in place to the Image's depth (8: palette indices, 24: red,
// green, blue), deciding that depth from this row when it is still 0.
// Returns 0 for a 24- or 32-bit row meant for an 8-bit Image.
int32_t expandRow(uint8_t* buffer, int32_t count, int32_t bits, Image* image, int32_t flags);
// expandRow, then storeImageRow; 0 when either refuses.
int32_t importRow(uint8_t* buffer, int32_t count, int32_t height, int32_t bits, int32_t row,
                  Image* image, int32_t flags);

// Places an expanded row of `count` pixels, row `row` of `height`, into the
// Image, creating its pixel block with the first row. Returns 0 when the
// Image has no pixel block.
int32_t storeImageRow(const uint8_t* buffer, int32_t count, int32_t height, int32_t row,
                      Image* image, int32_t flags);
// Writes destination row `row` of a resampled Image from the column sums.
void emitResampledRow(int32_t row, Image* image, int32_t flags);

#endif
