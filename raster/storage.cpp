/*
 * Gives a raster what it needs to be drawn into: a ZBuffer large enough, a row table and, when it
 * needs its own, pixel storage. createRasterStorage works out the geometry once and passes it to
 * the mode's create callback, which can use the header, colour and row helpers here and hands back
 * pixels, stride and device handle. The image is filled in only after that callback succeeds, so
 * failCreate has just two heap blocks to undo. destroyRasterStorage reverses the work through the
 * matching release callback.
 */
#include "raster/storage.h"

#include <cstring>

#include "driver/heap.h"
#include "driver/state.h"
#include "raster/row_address.h"
#include "raster/zbuffer.h"

namespace {

// w4, pitch and image size of a width x height raster at `depth`, or false
// when one of them does not fit in 32 bits.
bool shapeFor(int32_t width, int32_t height, int32_t depth, StorageShape* shape) {
  // Rounded in 64 bits so that a width near INT32_MAX cannot overflow. Width 5 gives (5 + 3) & ~3
  // = 8, which at 8 bits per pixel is a row of 64 bits, hence a pitch of 8 bytes.
  const int64_t w4 = (static_cast<int64_t>(width) + 3) & ~static_cast<int64_t>(3);
  uint32_t rowBits = 0;
  if (!checkedSize(w4, depth, &rowBits)) return false;
  shape->height = height;
  shape->w4 = static_cast<int32_t>(w4);
  shape->depth = depth;
  shape->pitch = rowBits / 8;
  return checkedSize(shape->pitch, height, &shape->imageBytes);
}

// Undoes this call's RowTable and RasterBacking (either may be null).
int32_t failCreate(Raster* raster, uint8_t** rowTable, RasterBacking* backing) {
  heapFree(backing);
  heapFree(rowTable);
  // Cleared so that a later destroyRasterStorage does not free the table again. A ZBuffer already
  // grown stays grown.
  raster->rowTable = nullptr;
  return 0;
}

void putWord32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

}  // namespace

int32_t createRasterStorage(Raster* raster, int32_t width, int32_t height, int32_t depth,
                            StorageCreateFn create) {
  // A negative size has no storage; a zero one is made as any other (modes
  // 2 and 3 leave it to the platform, which refuses it).
  if (width < 0 || height < 0) return failCreate(raster, nullptr, nullptr);
  if (!growZBuffer(width, height)) return failCreate(raster, nullptr, nullptr);

  uint32_t rowTableBytes = 0;
  if (!checkedSize(height, 4, &rowTableBytes)) return failCreate(raster, nullptr, nullptr);
  auto** rowTable = static_cast<uint8_t**>(heapAlloc(rowTableBytes));
  if (!rowTable) return failCreate(raster, nullptr, nullptr);
  raster->rowTable = rowTable;

  Image* image = raster->image;
  if (raster->needsStorage == 0) {
    // Without storage of its own the raster needs only the table; its entries are not filled here,
    // hence the stale flag.
    image->imageFlags |= kImageRowTableStale;
    return 1;
  }

  auto* backing = static_cast<RasterBacking*>(heapAllocZeroed(sizeof(RasterBacking)));
  if (!backing) return failCreate(raster, rowTable, nullptr);
  backing->stretchWidth = -1;
  backing->stretchHeight = -1;

  StorageShape shape = {};
  if (!shapeFor(width, height, depth, &shape)) return failCreate(raster, rowTable, backing);
  StorageResult result = {};
  if (!create(shape, backing, &result)) return failCreate(raster, rowTable, backing);

  image->imageWidth = shape.w4;
  image->imageHeight = height;
  image->imageDepth = depth;
  image->backing = backing;
  image->pixels = result.pixels;
  image->stride = result.stride;
  image->imageFlags |= kImageRowTableStale;
  if (result.bottomUpWinG) {
    image->imageFlags |= kImageBottomUpWinG;
  } else {
    image->imageFlags &= ~kImageBottomUpWinG;
  }
  raster->deviceHandle = result.deviceHandle;
  return 1;
}

void destroyRasterStorage(Raster* raster, StorageReleaseFn release) {
  Image* image = raster->image;
  if (raster->needsStorage != 0 && image->backing) {
    // The release callback reads the handles and pointers in the backing, so it must run before
    // the backing itself is freed.
    release(image->backing);
    heapFree(image->backing);
    image->backing = nullptr;
  }
  if (raster->rowTable) {
    heapFree(raster->rowTable);
    raster->rowTable = nullptr;
  }
}

// With pitch 8 and height 3, row 0 is at bits + 16 and the stride is -8, which puts row 2 at bits.
void setBottomUpRows(const StorageShape& shape, uint8_t* bits, StorageResult* result) {
  // Wrapping address arithmetic: without rows, row 0 lies one pitch before bits.
  result->pixels = rowBelow(bits, static_cast<int32_t>(shape.pitch), shape.height - 1);
  result->stride = -static_cast<int32_t>(shape.pitch);
}

void writeDibHeader(uint8_t* block, const StorageShape& shape, uint32_t sizeImage) {
  BITMAPINFOHEADER header = {};
  header.biSize = kDibHeaderBytes;
  header.biWidth = shape.w4;
  header.biHeight = shape.height;  // positive: bottom-up
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(shape.depth);
  // BI_BITFIELDS makes GDI read the three masks after the header; 16-bit pixels under BI_RGB would
  // be taken as 5-5-5.
  header.biCompression = shape.depth == 16 ? BI_BITFIELDS : BI_RGB;
  header.biSizeImage = sizeImage;
  header.biXPelsPerMeter = 1;
  header.biYPelsPerMeter = 1;
  header.biClrUsed = driverState.indexedRaster ? 256 : 0;
  header.biClrImportant = header.biClrUsed;
  std::memcpy(block, &header, sizeof header);
}

void writeDibColourTable(uint8_t* block, int32_t depth) {
  uint8_t* table = block + kDibHeaderBytes;
  if (driverState.indexedRaster) {
    if (driverState.paletteDevice) {
      // Palette-relative colours: entry i is palette index i.
      for (uint32_t i = 0; i < 256; ++i) {
        const uint16_t index = static_cast<uint16_t>(i);
        std::memcpy(table + 2 * i, &index, 2);
      }
      // The two-byte indices fill only half of the 1024-byte table, and the block may come
      // uncleared from heapAlloc.
      std::memset(table + 512, 0, 512);
    } else {
      std::memset(table, 0, 1024);
      writeDriverColours(table);
    }
  } else if (depth == 16) {
    putWord32(table, 0xF800);
    putWord32(table + 4, 0x07E0);
    putWord32(table + 8, 0x001F);
  }
}

void writeDriverColours(uint8_t* table) {
  // The ten entries at each end, where Windows keeps its static colours, stay as the caller set
  // them.
  for (uint32_t i = 10; i <= 245; ++i) {
    table[4 * i] = driverState.PaletteBlue[i];
    table[4 * i + 1] = driverState.PaletteGreen[i];
    table[4 * i + 2] = driverState.PaletteRed[i];
    table[4 * i + 3] = 0;
  }
}
