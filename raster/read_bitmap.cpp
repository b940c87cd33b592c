// readBitmap: a GDI bitmap read row by row through GetDIBits into the
// host's Image, each row expanded and stored (or resampled) by importRow.
//
// Rows are requested bottom-up (a positive biHeight), so row 0 is the
// bitmap's bottom row and every row is imported with the bottom-up flag.
// Bitmaps deeper than 8 bits are read as 24-bit rows, which GDI delivers in
// blue, green, red order.
#include "raster/read_bitmap.h"

#include <cstring>

#include "driver/heap.h"
#include "driver/state.h"
#include "image/import.h"

namespace {

constexpr int32_t kHeaderBytes = 40;
constexpr int32_t kTrueColourClass = 24;

int32_t depthClass(int64_t planesTimesBits) {
  if (planesTimesBits <= 1) return 1;
  if (planesTimesBits <= 4) return 4;
  if (planesTimesBits <= 8) return 8;
  return kTrueColourClass;
}

// An 8-bit bitmap one texture wide and a whole number of textures high is
// already laid out as textures.
bool hasTextureLayout(int32_t depth, int32_t width, int32_t height) {
  const DeviceRecord* device = hostDevice();
  return depth == 8 && width == device->textureWidth && device->textureHeight > 0 &&
         height % device->textureHeight == 0;
}

// A row buffer takes the expanded row: 3 bytes for every pixel that
// expansion writes (1- and 4-bit rows expand whole bytes), padded to 4.
// Zero when that does not fit in 32 bits.
uint32_t rowBufferBytes(int32_t width, int32_t depth) {
  const int64_t bytes = (3 * expandedPixelCount(width, depth) + 3) & ~int64_t{3};
  return bytes > INT32_MAX ? 0 : static_cast<uint32_t>(bytes);
}

void copyColourTable(const BITMAPINFO* header, int32_t entries, uint8_t* palette) {
  const uint8_t* table = reinterpret_cast<const uint8_t*>(header) + kHeaderBytes;
  for (int32_t i = 0; i < entries; ++i) {
    RGBQUAD quad;
    std::memcpy(&quad, table + 4 * i, sizeof quad);
    palette[3 * i] = quad.rgbRed;
    palette[3 * i + 1] = quad.rgbGreen;
    palette[3 * i + 2] = quad.rgbBlue;
  }
}

bool importRows(const BitmapSource* source, BITMAPINFO* header, uint8_t* buffer, int32_t width,
                int32_t height, int32_t depth, int32_t flags, Image* image) {
  for (int32_t row = 0; row < height; ++row) {
    if (GetDIBits(source->dc, source->bitmap, static_cast<UINT>(row), 1, buffer, header,
                  DIB_RGB_COLORS) == 0) {
      return false;
    }
    if (!importRow(buffer, width, height, depth, row, image, flags)) return false;
  }
  return true;
}

}  // namespace

int32_t readBitmap(BitmapSource* source, int32_t flags, Image* image) {
  image->imageFlags |= kImageTouched;
  flags |= kImportBottomUp;
  RealizePalette(source->dc);
  BITMAP bitmap;
  if (GetObjectA(source->bitmap, sizeof bitmap, &bitmap) == 0) return 0;
  const int32_t width = bitmap.bmWidth;
  const int32_t height = bitmap.bmHeight;
  // GDI's answer is not taken on trust: there is nothing to read without a
  // positive size, and planes x bits may not fit in 32 bits.
  if (width <= 0 || height <= 0) return 0;
  const int32_t depth = depthClass(int64_t{bitmap.bmPlanes} * int64_t{bitmap.bmBitsPixel});
  if (depth == kTrueColourClass) flags |= kImportBlueFirst;
  if (hasTextureLayout(depth, width, height)) flags &= ~kImportScale;

  const int32_t colourEntries = depth < kTrueColourClass ? 1 << depth : 0;
  BITMAPINFO* header = static_cast<BITMAPINFO*>(heapAlloc(kHeaderBytes + 4 * colourEntries));
  if (!header) return 0;
  std::memset(header, 0, kHeaderBytes);
  header->bmiHeader.biSize = kHeaderBytes;
  header->bmiHeader.biWidth = width;
  header->bmiHeader.biHeight = height;
  header->bmiHeader.biPlanes = 1;
  header->bmiHeader.biBitCount = static_cast<WORD>(depth);
  header->bmiHeader.biCompression = BI_RGB;

  bool done = false;
  uint8_t* buffer = nullptr;
  // The first call only completes the header and the colour table; without
  // them there is nothing sound to read.
  const uint32_t bufferBytes = rowBufferBytes(width, depth);
  if (GetDIBits(source->dc, source->bitmap, 0, 1, nullptr, header, DIB_RGB_COLORS) != 0 &&
      bufferBytes != 0 && (buffer = static_cast<uint8_t*>(heapAlloc(bufferBytes)))) {
    if (colourEntries) copyColourTable(header, colourEntries, image->palette);
    done = importRows(source, header, buffer, width, height, depth, flags, image);
  }
  heapFree(buffer);
  heapFree(header);
  if (!done) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(width) << 16 | static_cast<uint32_t>(height));
}
