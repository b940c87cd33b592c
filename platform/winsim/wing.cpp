// WinG over the machine's DCs and DIB sections: WinG DCs are memory DCs,
// WinG bitmaps 8-bit DIB sections, and its blits BitBlt and StretchBlt with
// SRCCOPY. Logged under the WinG names.
#include "platform/winsim/call_log.h"
#include "platform/winsim/gdi_internal.h"
#include "platform/winsim/machine.h"
#include "platform/winsim/wing_hooks.h"

namespace winsim {

namespace {

HDC WINAPI wingCreateDC() {
  Call call("WinGCreateDC", ERROR_NOT_ENOUGH_MEMORY);
  if (call.failsByFault()) return static_cast<HDC>(call.returnHandle(nullptr));
  DWORD error = 0;
  // createMemoryDc answers a handle value from the object table, which toHandle turns into the HDC
  // the caller sees.
  return static_cast<HDC>(call.returnHandle(toHandle(createMemoryDc(&error))));
}

// Fills in the header alone; a colour table that follows it in the caller's block is left as it
// was.
BOOL WINAPI wingRecommendDIBFormat(BITMAPINFO* format) {
  Call call("WinGRecommendDIBFormat", ERROR_INVALID_PARAMETER);
  call.pointer("pFormat", format);
  if (call.failsByFault()) return static_cast<BOOL>(call.returnInteger(FALSE));
  if (call.refuses(format == nullptr, ERROR_INVALID_PARAMETER))
    return static_cast<BOOL>(call.returnInteger(FALSE));
  BITMAPINFOHEADER& h = format->bmiHeader;
  // Clearing first leaves the size and colour counts that are not set below at zero.
  h = BITMAPINFOHEADER{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = 1;
  // Only the sign carries meaning: the caller multiplies its own height by it. With the default
  // -1, a height of 480 becomes -480, a top-down DIB.
  h.biHeight = machine().wingOrientation;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  return static_cast<BOOL>(call.returnInteger(TRUE));
}

HBITMAP WINAPI wingCreateBitmap(HDC dc, const BITMAPINFO* header, void** bits) {
  Call call("WinGCreateBitmap", ERROR_NOT_ENOUGH_MEMORY);
  call.handle("WinGDC", dc);
  // The header's fields are logged before any check, so a null header needs its own branch to
  // avoid being read.
  if (header != nullptr) {
    const BITMAPINFOHEADER& h = header->bmiHeader;
    call.integer("biWidth", h.biWidth)
        .integer("biHeight", h.biHeight)
        .integer("biBitCount", h.biBitCount)
        .integer("biClrUsed", h.biClrUsed);
  } else {
    call.pointer("pHeader", nullptr);
  }
  call.pointer("ppBits", bits);
  // The fault is tested apart from being reported, unlike in the neighbouring functions, because
  // *bits has to be cleared on this path as well.
  if (call.faulted()) {
    if (bits != nullptr) *bits = nullptr;
    call.fail();
    return static_cast<HBITMAP>(call.returnHandle(nullptr));
  }
  // WinG bitmaps are 8 bits per pixel, with an RGB colour table.
  if (header == nullptr || header->bmiHeader.biBitCount != 8 ||
      header->bmiHeader.biCompression != BI_RGB) {
    // A caller that looks only at the bits pointer must not find a stale value there after a
    // failure.
    if (bits != nullptr) *bits = nullptr;
    call.error(ERROR_INVALID_PARAMETER);
    return static_cast<HBITMAP>(call.returnHandle(nullptr));
  }
  DWORD error = 0;
  // On success the bits pointer comes from the section itself; on failure the error it reports is
  // passed on to the call.
  HBITMAP bitmap = createDibSection(dc, header, DIB_RGB_COLORS, bits, nullptr, &error);
  if (bitmap == nullptr) call.error(error);
  return static_cast<HBITMAP>(call.returnHandle(bitmap));
}

// The returned pointer is the bitmap's own storage, so it must not be freed and ends with the
// bitmap. The header is optional.
void* WINAPI wingGetDIBPointer(HBITMAP handle, BITMAPINFO* header) {
  Call call("WinGGetDIBPointer", ERROR_INVALID_PARAMETER);
  call.handle("WinGBitmap", handle).pointer("pHeader", header);
  if (call.failsByFault()) return const_cast<void*>(call.returnPointer(nullptr));
  const Bitmap* bitmap = find<Bitmap>(handle, Kind::Bitmap);
  if (bitmap == nullptr || !bitmap->isDib) {
    // The two failures differ: a handle that is no bitmap is an invalid handle, while a real
    // bitmap that is not a DIB section is an invalid parameter.
    call.error(bitmap == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return const_cast<void*>(call.returnPointer(nullptr));
  }
  if (header != nullptr) {
    // The header only: the caller's block may have no room for a table.
    BITMAPINFOHEADER& h = header->bmiHeader;
    h = BITMAPINFOHEADER{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = bitmap->width;
    // Bitmap keeps its height positive, so the row order is put back into the sign: 200 rows
    // stored top-down are reported as -200.
    h.biHeight = bitmap->topDown ? -bitmap->height : bitmap->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitmap->bitCount);
    h.biCompression = bitmap->compression;
    h.biSizeImage = static_cast<DWORD>(bitmap->byteCount);
    // This is 256 for an 8-bit bitmap, though the colours themselves are not copied;
    // wingGetDIBColorTable reads them.
    h.biClrUsed = static_cast<DWORD>(bitmap->colours.size());
  }
  return const_cast<void*>(call.returnPointer(bitmap->pixels.get()));
}

UINT WINAPI wingGetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colours) {
  Call call("WinGGetDIBColorTable", ERROR_INVALID_PARAMETER);
  call.handle("WinGDC", dc)
      .integer("StartIndex", start)
      .integer("NumberOfEntries", count)
      .pointer("pColors", colours);
  if (call.failsByFault()) return static_cast<UINT>(call.returnInteger(0));
  DWORD error = 0;
  // With a null buffer the lookup is skipped and error stays 0, which is why the next line picks
  // the code itself in that case.
  UINT done = colours != nullptr ? dibColourTable(dc, start, count, colours, nullptr, &error) : 0;
  if (done == 0) call.error(colours == nullptr ? ERROR_INVALID_PARAMETER : error);
  return static_cast<UINT>(call.returnInteger(done));
}

UINT WINAPI wingSetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours) {
  Call call("WinGSetDIBColorTable", ERROR_INVALID_PARAMETER);
  call.handle("WinGDC", dc)
      .integer("StartIndex", start)
      .integer("NumberOfEntries", count)
      .pointer("pColors", colours);
  // The same call goes on to the helper, which supplies the result, so there is no fault check
  // here.
  return loggedSetDibColourTable(call, dc, start, count, colours);
}

// The halftone palette: the twenty static colours, a 6 x 6 x 6 colour cube
// at 10 to 225 and a grey ramp at 226 to 245.
HPALETTE WINAPI wingCreateHalftonePalette() {
  Call call("WinGCreateHalftonePalette", ERROR_NOT_ENOUGH_MEMORY);
  if (call.failsByFault()) return static_cast<HPALETTE>(call.returnHandle(nullptr));
  PALETTEENTRY entries[256] = {};
  // The static colours sit at both ends of the palette: the first ten at 0 to 9, the last ten at
  // 246 to 255.
  for (int i = 0; i < 10; ++i) {
    entries[i] = kStaticColours[i];
    entries[246 + i] = kStaticColours[10 + i];
  }
  int index = 10;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        // The position is 10 + 36r + 6g + b, so r = 1, g = 2, b = 3 lands at 61 with the colour
        // (51, 102, 153). Steps of 51 reach exactly 255 at 5, and the last cube entry is 225.
        entries[index++] = PALETTEENTRY{static_cast<BYTE>(51 * r), static_cast<BYTE>(51 * g),
                                        static_cast<BYTE>(51 * b), 0};
      }
    }
  }
  for (int i = 0; i < 20; ++i) {
    // The ramp runs from 12 at index 226 to 240 at index 245, leaving out black and white, which
    // the cube already holds.
    BYTE level = static_cast<BYTE>(12 * (i + 1));
    entries[226 + i] = PALETTEENTRY{level, level, level, 0};
  }
  DWORD error = 0;
  return static_cast<HPALETTE>(call.returnHandle(createPaletteFrom(entries, 256, &error)));
}

// The brush is one plain colour. The context is checked but not otherwise used, and ditherType
// goes only to the log.
HANDLE WINAPI wingCreateHalftoneBrush(HDC context, COLORREF colour, int ditherType) {
  Call call("WinGCreateHalftoneBrush", ERROR_NOT_ENOUGH_MEMORY);
  call.handle("Context", context).hex("crColor", colour).integer("DitherType", ditherType);
  if (call.failsByFault()) return call.returnHandle(nullptr);
  if (call.refuses(find<Dc>(context, Kind::Dc) == nullptr, ERROR_INVALID_HANDLE))
    return call.returnHandle(nullptr);
  auto brush = std::make_unique<Brush>();
  // Keeps the three colour bytes and drops the top byte, so 0x02FF0000 is stored as 0x00FF0000.
  brush->colour = colour & 0xFFFFFFu;
  return call.returnHandle(toHandle(addObject(std::move(brush))));
}

// The arguments the two blits share, in the log as WinG names them.
Call& logBlitArguments(Call& call, HDC dest, int x, int y, int width, int height, HDC source,
                       int sourceX, int sourceY) {
  // The order of this chain is the order in the log. It returns the same Call so that
  // wingStretchBlt can append its source size.
  return call.handle("hdcDest", dest)
      .integer("nXOriginDest", x)
      .integer("nYOriginDest", y)
      .integer("nWidthDest", width)
      .integer("nHeightDest", height)
      .handle("hdcSrc", source)
      .integer("nXOriginSrc", sourceX)
      .integer("nYOriginSrc", sourceY);
}

BOOL WINAPI wingBitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY) {
  Call call("WinGBitBlt", ERROR_INVALID_PARAMETER);
  logBlitArguments(call, dest, x, y, width, height, source, sourceX, sourceY);
  // There is no source size to pass: the blit copies one to one, with width and height serving
  // both sides.
  return loggedBlit(call, dest, x, y, width, height, source, sourceX, sourceY);
}

BOOL WINAPI wingStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight) {
  Call call("WinGStretchBlt", ERROR_INVALID_PARAMETER);
  // The source size is logged last, following the arguments shared with wingBitBlt.
  logBlitArguments(call, dest, x, y, width, height, source, sourceX, sourceY)
      .integer("nWidthSrc", sourceWidth)
      .integer("nHeightSrc", sourceHeight);
  return loggedStretchBlit(call, dest, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                           sourceHeight);
}

// The entries are matched by position, so their order must follow the fields of WinGEntryPoints.
const WinsimWinGTable kWinGTable = {
    wingCreateDC,
    wingRecommendDIBFormat,
    wingCreateBitmap,
    wingGetDIBPointer,
    wingGetDIBColorTable,
    wingSetDIBColorTable,
    wingCreateHalftonePalette,
    wingCreateHalftoneBrush,
    wingBitBlt,
    wingStretchBlt,
};

}  // namespace

}  // namespace winsim

// The table has static lifetime, so the pointer stays valid while the library is loaded and must
// not be freed.
extern "C" const WinsimWinGTable* winsimInternalWinG(void) { return &winsim::kWinGTable; }
