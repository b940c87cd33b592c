// GDI32 GetDIBits: a bitmap's scan lines in a device-independent format of
// the caller's choosing, with the colour table filled.
#include <cstring>
#include <vector>

#include "platform/winsim/call_log.h"
#include "platform/winsim/dib_format.h"
#include "platform/winsim/gdi_internal.h"
#include "platform/winsim/machine.h"

namespace winsim {

namespace {

// The output colour table: the bitmap's own when its indices fit (they are
// then copied unchanged), else black and white, the sixteen VGA colours, or
// the DC's palette, with pixels matched to the nearest entry.
bool outputColours(const Bitmap& bitmap, const Dc* dc, unsigned bits, UINT usage,
                   std::vector<uint32_t>* colours) {
  // The table has one entry for each possible index: 2, 16 or 256 for 1, 4 or 8 bits. Entries that
  // nothing below fills stay black.
  uint32_t size = 1u << bits;
  colours->assign(size, 0u);
  // With DIB_PAL_COLORS the indices must refer to the DC's palette, so the bitmap's own table is
  // not used even if it would fit.
  if (usage == DIB_RGB_COLORS && bitmap.bitCount <= bits && !bitmap.colours.empty()) {
    std::memcpy(colours->data(), bitmap.colours.data(), bitmap.colours.size() * sizeof(uint32_t));
    return true;
  }
  if (bits == 1 && usage == DIB_RGB_COLORS) {
    (*colours)[1] = 0xFFFFFFu;
  } else if (bits == 4 && usage == DIB_RGB_COLORS) {
    colours->assign(kVgaColours, kVgaColours + 16);
  } else {
    // Reached for 8-bit output and for any depth with DIB_PAL_COLORS. A 4-bit request takes the
    // first 16 palette entries.
    const Palette* palette = selectedPalette(dc);
    for (uint32_t i = 0; i < size && i < palette->entries.size(); ++i) {
      const PALETTEENTRY& e = palette->entries[i];
      (*colours)[i] = rgbOf(e.peRed, e.peGreen, e.peBlue);
    }
  }
  return false;
}

// The table lies inside the caller's BITMAPINFO at the offset parseDib found. Entry 3 starts 6
// bytes in as a palette index, but 12 bytes in as an RGBQUAD.
void writeColourTable(BITMAPINFO* info, const DibFormat& format,
                      const std::vector<uint32_t>& colours, UINT usage) {
  uint8_t* table = reinterpret_cast<uint8_t*>(info) + format.tableOffset;
  for (uint32_t i = 0; i < format.colourCount && i < colours.size(); ++i) {
    if (usage == DIB_PAL_COLORS) {
      // Entry i simply names palette entry i, because outputColours took the colours from the DC's
      // palette in that order.
      WORD index = static_cast<WORD>(i);
      std::memcpy(table + 2u * i, &index, sizeof(index));
    } else {
      RGBQUAD quad{static_cast<BYTE>(blueOf(colours[i])), static_cast<BYTE>(greenOf(colours[i])),
                   static_cast<BYTE>(redOf(colours[i])), 0};
      std::memcpy(table + 4u * i, &quad, sizeof(quad));
    }
  }
}

// With biBitCount 0: the bitmap's own format, without a colour table.
void describeBitmap(const Bitmap& bitmap, BITMAPINFOHEADER* header) {
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = bitmap.width;
  // A positive height describes the rows as bottom-up.
  header->biHeight = bitmap.height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(bitmap.bitCount);
  header->biCompression = BI_RGB;
  header->biSizeImage =
      rowBytes(bitmap.width, bitmap.bitCount, 4) * static_cast<DWORD>(bitmap.height);
  header->biXPelsPerMeter = 0;
  header->biYPelsPerMeter = 0;
  header->biClrUsed = 0;
  header->biClrImportant = 0;
}

// There are three modes: a zero biBitCount asks for the bitmap's format, null bits for the header
// and colour table, and anything else for scan lines. The error is preset, so a plain return of 0
// reports an invalid parameter; it has meaning only when the result is 0.
int getDibits(HDC hdc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage, DWORD* error) {
  *error = ERROR_INVALID_PARAMETER;
  const Dc* dc = find<Dc>(hdc, Kind::Dc);
  const Bitmap* bitmap = find<Bitmap>(handle, Kind::Bitmap);
  if (dc == nullptr || bitmap == nullptr) {
    *error = ERROR_INVALID_HANDLE;
    return 0;
  }
  if (info == nullptr || !bitmap->pixelAccess() ||
      (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    return 0;
  }
  if (info->bmiHeader.biBitCount == 0) {
    if (bits != nullptr) return 0;
    describeBitmap(*bitmap, &info->bmiHeader);
    return bitmap->height;
  }
  DibFormat format;
  if (!parseDib(info, &format, error)) return 0;
  std::vector<uint32_t> colours;
  // Above 8 bits outputColours is not called, so the table stays empty and copyIndices is false.
  bool copyIndices =
      format.bitCount <= 8 && outputColours(*bitmap, dc, format.bitCount, usage, &colours);
  // Set before the test for null bits, so that a caller can ask for the size first and then
  // allocate the buffer.
  info->bmiHeader.biSizeImage = format.imageBytes;
  if (format.bitCount <= 8) writeColourTable(info, format, colours, usage);
  if (bits == nullptr) return format.height;

  if (start >= static_cast<UINT>(format.height) || lines == 0) {
    *error = ERROR_INVALID_PARAMETER;
    return 0;
  }
  // The start was checked against the height, so this cannot wrap. With height 10, start 8 and 5
  // lines asked for, 2 are available and 2 are delivered.
  UINT available = static_cast<UINT>(format.height) - start;
  UINT count = lines < available ? lines : available;

  PixelView source = bitmap->view();
  // This view covers a single row. The loop moves its top to the next buffer row and always writes
  // at y 0, so lines are stored in scan order for both orientations.
  PixelView out;
  out.width = format.width;
  out.height = 1;
  out.bitCount = format.bitCount;
  out.masks = format.masks;
  out.colours = colours.data();
  out.colourCount = static_cast<uint32_t>(colours.size());
  out.stride = 0;
  // Source indices to output values, once per call.
  std::vector<uint32_t> indexMap;
  // At most 256 colour matches are made here, instead of one for each pixel.
  if (source.bitCount <= 8) {
    indexMap.resize(size_t{1} << source.bitCount);
    for (uint32_t i = 0; i < indexMap.size(); ++i) {
      indexMap[i] = copyIndices ? i : rgbToRaw(out, rawToRgb(source, i));
    }
  }
  int columns = format.width < bitmap->width ? format.width : bitmap->width;
  uint8_t* base = static_cast<uint8_t*>(bits);
  for (UINT k = 0; k < count; ++k) {
    UINT scan = start + k;
    // Scan 0 is the bottom row of a bottom-up request, the top of a top-down one.
    int row = format.topDown ? static_cast<int>(scan) : format.height - 1 - static_cast<int>(scan);
    // The buffer begins with scan start, not scan 0, hence k and not scan. For a bottom-up request
    // of height 10 with start 8, k 0 reads row 1 and k 1 reads row 0.
    out.top = base + static_cast<size_t>(k) * format.rowBytes;
    // Clearing first gives defined bytes to the row padding and to columns or rows that lie beyond
    // the bitmap.
    std::memset(out.top, 0, format.rowBytes);
    // A request taller than the bitmap gets zeroed lines here, and they still count in the result.
    if (row >= bitmap->height) continue;
    for (int x = 0; x < columns; ++x) {
      uint32_t raw = readRaw(source, x, row);
      uint32_t value = source.bitCount <= 8 ? indexMap[raw] : rgbToRaw(out, rawToRgb(source, raw));
      writeRaw(out, x, 0, value);
    }
  }
  *error = ERROR_SUCCESS;
  return static_cast<int>(count);
}

}  // namespace

}  // namespace winsim

using namespace winsim;

WIN32_IMPORT int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                                  LPBITMAPINFO info, UINT usage) {
  Call call("GetDIBits", ERROR_INVALID_PARAMETER);
  call.handle("hdc", dc)
      .handle("hbm", bitmap)
      .integer("start", start)
      .integer("cLines", lines)
      .pointer("lpvBits", bits)
      .dibHeader(info)
      .integer("usage", usage);
  if (call.failsByFault()) return static_cast<int>(call.returnInteger(0));
  DWORD error = 0;
  int result = getDibits(dc, bitmap, start, lines, bits, info, usage, &error);
  // Zero is the only sign of failure, so the error is not looked at for other results.
  if (result == 0) call.error(error);
  return static_cast<int>(call.returnInteger(result));
}
