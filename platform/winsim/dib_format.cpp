/*
 * Turns a BITMAPINFO header into a checked layout, and a layout plus pixels into a view whose
 * first row is the top one. parseDib works on a local copy and stores it only on success, so a
 * refused header leaves the caller's format as it was. dibView checks nothing and copies no
 * pixels, so the caller's bits must outlive the view.
 */
#include "platform/winsim/dib_format.h"

#include <cstring>

namespace winsim {

bool parseDib(const BITMAPINFO* info, DibFormat* format, DWORD* error) {
  *error = ERROR_INVALID_PARAMETER;
  if (info == nullptr) return false;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > 4096) return false;
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1) return false;
  // The lowest 32-bit value has no positive counterpart, so negating it below would overflow.
  if (header.biHeight < -0x7FFFFFFFL) return false;
  unsigned bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;

  DibFormat f;
  f.width = static_cast<int>(header.biWidth);
  f.height = static_cast<int>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
  f.topDown = header.biHeight < 0;
  f.bitCount = bits;
  f.compression = header.biCompression;
  f.tableOffset = header.biSize;
  if (header.biCompression == BI_BITFIELDS) {
    if (bits != 16 && bits != 32) return false;
    // The three masks follow a 40-byte header and sit at the same place
    // inside the larger headers.
    const uint8_t* masks = reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
    uint32_t m[3];
    std::memcpy(m, masks, sizeof(m));
    f.masks = ChannelMasks{m[0], m[1], m[2]};
    if (!validMasks(f.masks, bits)) return false;
    // After a 40-byte header the masks take 12 bytes and the colour table offset becomes 52;
    // larger headers already count them in biSize.
    if (header.biSize == sizeof(BITMAPINFOHEADER)) f.tableOffset += sizeof(m);
  } else if (header.biCompression == BI_RGB) {
    if (bits == 16) f.masks = kMasks555;
    if (bits == 32) f.masks = kMasks888;
  } else {
    return false;
  }
  if (bits <= 8) {
    uint32_t full = 1u << bits;
    // At 8 bits, biClrUsed 16 gives 16 entries, while 0 or 300 gives 256.
    f.colourCount = header.biClrUsed != 0 && header.biClrUsed < full
                        ? static_cast<uint32_t>(header.biClrUsed)
                        : full;
  }
  f.rowBytes = rowBytes(f.width, bits, 4);
  // Multiplied in 64 bits so that a huge height cannot wrap round and pass the limit.
  uint64_t image = static_cast<uint64_t>(f.rowBytes) * static_cast<uint64_t>(f.height);
  if (f.rowBytes == 0 || image > kMaxPixelBytes) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  f.imageBytes = static_cast<uint32_t>(image);
  *format = f;
  *error = ERROR_SUCCESS;
  return true;
}

PixelView dibView(const DibFormat& format, const void* bits, int rows, const uint32_t* colours,
                  uint32_t colourCount) {
  PixelView view;
  uint8_t* base = static_cast<uint8_t*>(const_cast<void*>(bits));
  view.width = format.width;
  view.height = rows;
  view.bitCount = format.bitCount;
  view.masks = format.masks;
  view.colours = colours;
  view.colourCount = colourCount;
  if (format.topDown || rows <= 0) {
    view.top = base;
    view.stride = static_cast<ptrdiff_t>(format.rowBytes);
  } else {
    // The top row is stored last: with 3 rows of 8 bytes the view starts at byte 16 and steps by
    // -8.
    view.top = base + static_cast<ptrdiff_t>(rows - 1) * static_cast<ptrdiff_t>(format.rowBytes);
    view.stride = -static_cast<ptrdiff_t>(format.rowBytes);
  }
  return view;
}

}  // namespace winsim
