// What the three raster storage modes share: the creation and destruction
// steps around the mode's own storage, the DIB header and its colour tables.
#ifndef ZADI_RASTER_STORAGE_H
#define ZADI_RASTER_STORAGE_H

#include <cstdint>

#include "driver/records.h"

// Header block sizes: header alone, with three 16-bit masks, with 256 entries.
constexpr uint32_t kDibHeaderBytes = 40;
constexpr uint32_t kDibMaskHeaderBytes = 52;
constexpr uint32_t kDibIndexedHeaderBytes = 1064;

// The pixel geometry of driver-created storage, all sizes checked to fit.
struct StorageShape {
  int32_t height;
  int32_t w4;           // width rounded up to a multiple of 4 pixels
  int32_t depth;        // bits per pixel of the storage
  uint32_t pitch;       // bytes per row, a multiple of 4
  uint32_t imageBytes;  // pitch x height
};

// What a mode's storage creator hands back besides the RasterBacking fields.
struct StorageResult {
  uint8_t* pixels;  // row 0
  int32_t stride;
  void* deviceHandle;
  bool bottomUpWinG;
};

// Creates a mode's storage into `backing` (dc, bits, bitmapInfo, bitmap,
// previousBitmap); 1, or 0 having undone everything it created.
using StorageCreateFn = int32_t (*)(const StorageShape& shape, RasterBacking* backing,
                                    StorageResult* result);
// Releases what a StorageCreateFn created.
using StorageReleaseFn = void (*)(RasterBacking* backing);

// The creation steps every mode shares, around `create`; `depth` is the
// storage's bits per pixel.
int32_t createRasterStorage(Raster* raster, int32_t width, int32_t height, int32_t depth,
                            StorageCreateFn create);
// The destruction steps every mode shares, around `release`.
void destroyRasterStorage(Raster* raster, StorageReleaseFn release);

// The last step of a creation that keeps a bitmap selected in its own memory
// DC (modes 2 and 3): selects `bitmap`, made with `bits` and the header block
// `header`, into `dc` and fills the backing's dc, bits, bitmapInfo, bitmap
// and previousBitmap. Either of `bitmap` and `bits` may be null (its creation
// failed): then, as when the selection fails, it returns 0 having deleted the
// bitmap and the DC and freed the header block.
int32_t keepBitmapInDc(HDC dc, HBITMAP bitmap, void* bits, uint8_t* header, RasterBacking* backing);
// Release of a bitmap kept selected in its own memory DC (modes 2 and 3):
// the previous object back, the DC, the bitmap and the header block freed.
void releaseBitmapInDc(RasterBacking* backing);
// Bottom-up rows from `bits`: row 0 is the last stored row, the stride the
// negative pitch.
void setBottomUpRows(const StorageShape& shape, uint8_t* bits, StorageResult* result);

// A bottom-up BITMAPINFOHEADER of w4 x height at `depth`, written at the
// start of `block`; `sizeImage` is biSizeImage.
void writeDibHeader(uint8_t* block, const StorageShape& shape, uint32_t sizeImage);
// The colour table after the header for `depth`: masks at 16 bits, palette
// indices on a palette device, else RGB entries 10 to 245 from the palette.
void writeDibColourTable(uint8_t* block, int32_t depth);
// Entries 10 to 245 of a 256-entry RGBQUAD table from the driver's palette.
void writeDriverColours(uint8_t* table);

#endif
