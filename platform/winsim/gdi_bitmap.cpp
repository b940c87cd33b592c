// GDI32 bitmaps: CreateBitmap, CreateDIBSection, GetObjectA, GetBitmapBits,
// SetPixel and SetDIBColorTable.
#include <cstring>

#include "platform/winsim/call_log.h"
#include "platform/winsim/dib_format.h"
#include "platform/winsim/gdi_internal.h"
#include "platform/winsim/machine.h"

namespace winsim {

// Colours are held as 0x00RRGGBB, the reverse of COLORREF's byte order, so 0x800000 is dark red.
const uint32_t kVgaColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

// Bitmaps with several planes or more than 8 bits keep an empty table, and view() then reports a
// colour count of 0.
void defaultColours(Bitmap* bitmap) {
  if (bitmap->planes != 1 || bitmap->bitCount > 8) return;
  uint32_t count = 1u << bitmap->bitCount;
  bitmap->colours.assign(count, 0u);
  if (bitmap->bitCount == 1) {
    bitmap->colours[1] = 0xFFFFFFu;
  } else if (bitmap->bitCount == 4) {
    bitmap->colours.assign(kVgaColours, kVgaColours + 16);
  } else if (bitmap->bitCount == 8 && !bitmap->isDib) {
    // A device bitmap on this display uses the system palette's colours.
    const Machine& m = machine();
    // The colours are copied, so a later change to the system palette does not alter the table of
    // a bitmap made earlier.
    for (uint32_t i = 0; i < 256; ++i) {
      const PALETTEENTRY& e = m.systemPalette[i];
      bitmap->colours[i] = rgbOf(e.peRed, e.peGreen, e.peBlue);
    }
  }
}

// Colour table entries of the DIB section selected in dc: reads into `get`
// or writes from `set`; returns the count done, 0 with *error on failure.
uint32_t colourTableAccess(Dc* dc, UINT start, UINT count, RGBQUAD* get, const RGBQUAD* set,
                           DWORD* error) {
  Bitmap* bitmap = selectedBitmap(dc);
  if (bitmap == nullptr || !bitmap->isDib || bitmap->bitCount > 8 ||
      (get == nullptr && set == nullptr)) {
    *error = ERROR_INVALID_PARAMETER;
    return 0;
  }
  uint32_t size = static_cast<uint32_t>(bitmap->colours.size());
  if (start >= size || count == 0) {
    *error = ERROR_INVALID_PARAMETER;
    return 0;
  }
  // Comparing with size - start avoids the sum start + count, which could wrap. The check above
  // guarantees start < size. With 256 entries, start 250 and count 10, 6 entries are done.
  uint32_t n = count < size - start ? count : size - start;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t& colour = bitmap->colours[start + i];
    if (set != nullptr) {
      colour = rgbOf(set[i].rgbRed, set[i].rgbGreen, set[i].rgbBlue);
    } else {
      get[i] = RGBQUAD{static_cast<BYTE>(blueOf(colour)), static_cast<BYTE>(greenOf(colour)),
                       static_cast<BYTE>(redOf(colour)), 0};
    }
  }
  return n;
}

}  // namespace

// makeBitmap also accepts layouts such as 4 planes of 1 bit, which a view cannot address. Code
// that reads or writes single pixels of an arbitrary bitmap must ask this first.
bool Bitmap::pixelAccess() const {
  return planes == 1 && (bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                         bitCount == 24 || bitCount == 32);
}

// The view borrows the bitmap's pixels and colour table. Destroying the bitmap or reassigning its
// colours leaves the view dangling, so make it just before use.
PixelView Bitmap::view() const {
  PixelView v;
  v.width = width;
  v.height = height;
  v.bitCount = bitCount;
  v.masks = masks;
  v.colours = colours.data();
  v.colourCount = static_cast<uint32_t>(colours.size());
  if (topDown) {
    v.top = pixels.get();
    v.stride = static_cast<ptrdiff_t>(rowBytes);
  } else {
    // For bottom-up storage the top row is the last one in memory and the stride is negative. With
    // 3 rows of 8 bytes, top is at offset 16 and the rows follow at 16, 8 and 0.
    v.top = pixels.get() + static_cast<ptrdiff_t>(height - 1) * static_cast<ptrdiff_t>(rowBytes);
    v.stride = -static_cast<ptrdiff_t>(rowBytes);
  }
  return v;
}

std::unique_ptr<Bitmap> makeBitmap(int width, int height, unsigned planes, unsigned bitCount,
                                   bool isDib, DWORD* error) {
  *error = ERROR_INVALID_PARAMETER;
  // Both factors are limited to 32 before their product is tested, because an unchecked product
  // could wrap: 65536 * 65536 is 0 in 32 bits.
  if (width <= 0 || height <= 0 || planes == 0 || bitCount == 0 || planes > 32 || bitCount > 32 ||
      planes * bitCount > 32) {
    return nullptr;
  }
  // DIB rows are padded to 4 bytes and device rows to 2, so 5 pixels at 8 bits take 8 bytes in a
  // DIB and 6 in a device bitmap.
  uint32_t row = rowBytes(width, bitCount, isDib ? 4u : 2u);
  // The size is computed in 64 bits so that it can be compared with the limit before it is
  // narrowed to size_t, which may be 32 bits.
  uint64_t bytes = static_cast<uint64_t>(row) * static_cast<uint64_t>(height) * planes;
  if (row == 0 || bytes > kMaxPixelBytes) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  // calloc supplies zeroed pixels, so a new bitmap has defined contents. The memory has to be
  // released with free.
  Storage storage(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1)));
  if (!storage) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->planes = planes;
  bitmap->bitCount = bitCount;
  bitmap->isDib = isDib;
  // This is the default for both kinds; createDibSection replaces it with the header's row order.
  // No pixel has been written by then, so nothing needs reordering.
  bitmap->topDown = true;
  bitmap->rowBytes = row;
  bitmap->byteCount = static_cast<size_t>(bytes);
  bitmap->pixels = std::move(storage);
  if (bitCount == 16) {
    // A device bitmap takes the display's 16-bit layout: 5-5-5 on a 15-bit
    // display, 5-6-5 otherwise.
    bitmap->masks = isDib || machine().displayBits == 15 ? kMasks555 : kMasks565;
  } else if (bitCount == 32) {
    bitmap->masks = kMasks888;
  }
  defaultColours(bitmap.get());
  *error = ERROR_SUCCESS;
  return bitmap;
}

// Fills `out` for depths of 8 bits or less and leaves it empty above that. It returns false in one
// case: palette indices were asked for and no palette is found.
bool resolveColourTable(const DibFormat& format, const BITMAPINFO* info, UINT usage, const Dc* dc,
                        std::vector<uint32_t>* out) {
  out->clear();
  if (format.bitCount > 8) return true;
  // The table gets its full size whatever the caller supplied. An 8-bit header with 16 colours
  // yields 256 entries, of which the last 240 stay black.
  out->assign(1u << format.bitCount, 0u);
  const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + format.tableOffset;
  if (usage == DIB_PAL_COLORS) {
    const Palette* palette = selectedPalette(dc);
    if (palette == nullptr) return false;
    for (uint32_t i = 0; i < format.colourCount; ++i) {
      WORD index;
      // Copying bytes avoids any alignment demand on the caller's table. Entries are 2 bytes apart
      // in this branch and 4 in the other.
      std::memcpy(&index, table + 2u * i, sizeof(index));
      // An index past the palette's end shows black.
      if (index < palette->entries.size()) {
        const PALETTEENTRY& e = palette->entries[index];
        (*out)[i] = rgbOf(e.peRed, e.peGreen, e.peBlue);
      }
    }
  } else {
    for (uint32_t i = 0; i < format.colourCount; ++i) {
      RGBQUAD quad;
      std::memcpy(&quad, table + 4u * i, sizeof(quad));
      (*out)[i] = rgbOf(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
    }
  }
  return true;
}

// Does the work of CreateDIBSection without logging; failures come back as a null handle with
// *error set. Clearing *bits before any check means that no failure leaves the caller a stale
// pixel pointer.
HBITMAP createDibSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD* error) {
  if (bits != nullptr) *bits = nullptr;
  DibFormat format;
  if (section != nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  if (!parseDib(info, &format, error)) return nullptr;
  const Dc* dc = nullptr;
  // A null DC is accepted with DIB_RGB_COLORS, since those colours come from the header alone. A
  // non-null handle must still be a live DC, even when its palette is not needed.
  if (hdc != nullptr) {
    dc = find<Dc>(hdc, Kind::Dc);
    if (dc == nullptr) {
      *error = ERROR_INVALID_HANDLE;
      return nullptr;
    }
  } else if (usage == DIB_PAL_COLORS) {
    *error = ERROR_INVALID_PARAMETER;  // palette indices need a DC's palette
    return nullptr;
  }
  std::unique_ptr<Bitmap> bitmap =
      makeBitmap(format.width, format.height, 1, format.bitCount, true, error);
  if (!bitmap) return nullptr;
  // makeBitmap knows only size and depth, so the header's settings replace its defaults here. A
  // 16-bit DIB, for instance, starts as 5-5-5 and may become 5-6-5 through its own masks.
  bitmap->topDown = format.topDown;
  bitmap->compression = format.compression;
  if (format.bitCount == 16 || format.bitCount == 32) bitmap->masks = format.masks;
  resolveColourTable(format, info, usage, dc, &bitmap->colours);
  // The address is taken before the move, after which `bitmap` is empty. The pixel block itself
  // stays put, so the address holds for as long as the bitmap lives.
  void* pixels = bitmap->pixels.get();
  uint32_t handle = addObject(std::move(bitmap));
  if (bits != nullptr) *bits = pixels;
  *error = ERROR_SUCCESS;
  return static_cast<HBITMAP>(toHandle(handle));
}

// Exactly one of `get` and `set` is meant to be non-null and decides the direction; if both are
// given, `set` wins. A result of 0 means failure, because a successful access handles at least one
// entry.
UINT dibColourTable(HDC hdc, UINT start, UINT count, RGBQUAD* get, const RGBQUAD* set,
                    DWORD* error) {
  Dc* dc = find<Dc>(hdc, Kind::Dc);
  if (dc == nullptr) {
    *error = ERROR_INVALID_HANDLE;
    return 0;
  }
  return colourTableAccess(dc, start, count, get, set, error);
}

// Takes the caller's Call, so the line carries the name and parameters of the function that was
// really called. It also finishes that line, so the caller must return the result without calling
// another return method.
UINT loggedSetDibColourTable(Call& call, HDC dc, UINT start, UINT count, const RGBQUAD* colours) {
  if (call.failsByFault()) return static_cast<UINT>(call.returnInteger(0));
  DWORD error = 0;
  UINT done = dibColourTable(dc, start, count, nullptr, colours, &error);
  if (done == 0) call.error(error);
  return static_cast<UINT>(call.returnInteger(done));
}

}  // namespace winsim

using namespace winsim;

WIN32_IMPORT HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                         const void* bits) {
  Call call("CreateBitmap", ERROR_NOT_ENOUGH_MEMORY);
  call.integer("nWidth", width)
      .integer("nHeight", height)
      .integer("nPlanes", planes)
      .integer("nBitCount", bitsPerPixel)
      .pointer("lpBits", bits);
  if (call.failsByFault()) return static_cast<HBITMAP>(call.returnHandle(nullptr));
  // Documented: a zero size gives the 1 x 1 monochrome bitmap.
  if (width == 0 || height == 0) {
    // Every zero-sized request gets this same shared handle; planes, depth and initial bits are
    // ignored and no object is added.
    return static_cast<HBITMAP>(call.returnHandle(toHandle(machine().stockBitmap)));
  }
  DWORD error = 0;
  std::unique_ptr<Bitmap> bitmap = makeBitmap(width, height, planes, bitsPerPixel, false, &error);
  if (call.refuses(!bitmap, error)) return static_cast<HBITMAP>(call.returnHandle(nullptr));
  // The caller must supply byteCount bytes, row padding and all planes included. A 5 x 2 bitmap at
  // 8 bits reads 6 * 2 = 12 bytes.
  if (bits != nullptr) std::memcpy(bitmap->pixels.get(), bits, bitmap->byteCount);
  return static_cast<HBITMAP>(call.returnHandle(toHandle(addObject(std::move(bitmap)))));
}

WIN32_IMPORT HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage,
                                             void** bits, HANDLE section, DWORD offset) {
  Call call("CreateDIBSection", ERROR_NOT_ENOUGH_MEMORY);
  call.handle("hdc", dc);
  if (info != nullptr) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    call.integer("biWidth", h.biWidth)
        .integer("biHeight", h.biHeight)
        .integer("biBitCount", h.biBitCount)
        .integer("biCompression", h.biCompression)
        .integer("biClrUsed", h.biClrUsed);
  } else {
    call.pointer("pbmi", nullptr);
  }
  call.integer("iUsage", usage)
      .pointer("ppvBits", bits)
      .pointer("hSection", section)
      .integer("offset", offset);
  // failsByFault() is not enough here: the planted failure must also clear *bits, as
  // createDibSection does for its own failures.
  if (call.faulted()) {
    if (bits != nullptr) *bits = nullptr;
    call.fail();
    return static_cast<HBITMAP>(call.returnHandle(nullptr));
  }
  DWORD error = 0;
  HBITMAP bitmap = createDibSection(dc, info, usage, bits, section, &error);
  if (bitmap == nullptr) call.error(error);
  return static_cast<HBITMAP>(call.returnHandle(bitmap));
}

WIN32_IMPORT int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer) {
  Call call("GetObjectA", ERROR_INVALID_PARAMETER);
  call.handle("h", object).integer("c", size).pointer("pv", buffer);
  if (call.failsByFault()) return static_cast<int>(call.returnInteger(0));
  if (const Bitmap* bitmap = find<Bitmap>(object, Kind::Bitmap)) {
    // A null buffer asks for the size needed and is answered before `size` is looked at.
    if (buffer == nullptr) return static_cast<int>(call.returnInteger(sizeof(BITMAP)));
    // The cast keeps the comparison signed. Against an unsigned sizeof, a size of -1 would turn
    // into a huge value and pass.
    if (call.refuses(size < static_cast<int>(sizeof(BITMAP)), ERROR_INVALID_PARAMETER))
      return static_cast<int>(call.returnInteger(0));
    BITMAP out;
    out.bmType = 0;
    out.bmWidth = bitmap->width;
    out.bmHeight = bitmap->height;
    out.bmWidthBytes = static_cast<LONG>(bitmap->rowBytes);
    out.bmPlanes = static_cast<WORD>(bitmap->planes);
    out.bmBitsPixel = static_cast<WORD>(bitmap->bitCount);
    out.bmBits = bitmap->isDib ? bitmap->pixels.get() : nullptr;
    Machine& m = machine();
    // The false answer is used once. Size queries and refused buffers return earlier, so they do
    // not use it up.
    if (m.bitmapMisreport) {
      m.bitmapMisreport = false;
      out.bmWidth = m.misreportWidth;
      out.bmHeight = m.misreportHeight;
      out.bmPlanes = m.misreportPlanes;
      out.bmBitsPixel = m.misreportBitsPixel;
    }
    std::memcpy(buffer, &out, sizeof(out));
    return static_cast<int>(call.returnInteger(sizeof(BITMAP)));
  }
  // The lookup is by kind, so a handle that is no bitmap is tried as a palette before it is
  // rejected as invalid.
  if (const Palette* palette = find<Palette>(object, Kind::Palette)) {
    // A palette answers with its entry count, one WORD.
    if (buffer == nullptr) return static_cast<int>(call.returnInteger(sizeof(WORD)));
    if (call.refuses(size < static_cast<int>(sizeof(WORD)), ERROR_INVALID_PARAMETER))
      return static_cast<int>(call.returnInteger(0));
    WORD count = static_cast<WORD>(palette->entries.size());
    std::memcpy(buffer, &count, sizeof(count));
    return static_cast<int>(call.returnInteger(sizeof(WORD)));
  }
  call.error(ERROR_INVALID_HANDLE);
  return static_cast<int>(call.returnInteger(0));
}

WIN32_IMPORT LONG WINAPI GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
  Call call("GetBitmapBits", ERROR_INVALID_PARAMETER);
  call.handle("hbit", handle).integer("cb", size).pointer("lpvBits", bits);
  if (call.failsByFault()) return static_cast<LONG>(call.returnInteger(0));
  const Bitmap* bitmap = find<Bitmap>(handle, Kind::Bitmap);
  if (call.refuses(bitmap == nullptr, ERROR_INVALID_HANDLE))
    return static_cast<LONG>(call.returnInteger(0));
  if (call.refuses(bits == nullptr || size <= 0, ERROR_INVALID_PARAMETER))
    return static_cast<LONG>(call.returnInteger(0));
  uint8_t* out = static_cast<uint8_t*>(bits);
  size_t wanted = static_cast<size_t>(size);
  size_t copied = 0;
  if (!bitmap->isDib) {
    // Device pixels are already stored in the layout this call returns, so the block is copied as
    // it is, several planes included.
    copied = wanted < bitmap->byteCount ? wanted : bitmap->byteCount;
    std::memcpy(out, bitmap->pixels.get(), copied);
  } else {
    // A DIB section reads back as a device bitmap would: top row first,
    // rows padded to a WORD.
    uint32_t wordRow = rowBytes(bitmap->width, bitmap->bitCount, 2);
    PixelView view = bitmap->view();
    for (int y = 0; y < bitmap->height && copied < wanted; ++y) {
      // The last row may be partial. A DIB 5 pixels wide at 8 bits has 8-byte rows but 6-byte
      // output rows, so a request for 10 bytes copies 6 from the first row and 4 from the second.
      size_t n = wanted - copied < wordRow ? wanted - copied : wordRow;
      std::memcpy(out + copied, view.row(y), n);
      copied += n;
    }
  }
  return static_cast<LONG>(call.returnInteger(static_cast<long long>(copied)));
}

WIN32_IMPORT COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  Call call("SetPixel", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc).integer("x", x).integer("y", y).hex("color", colour);
  if (call.failsByFault()) return call.returnHex(CLR_INVALID);
  Dc* dc = find<Dc>(hdc, Kind::Dc);
  if (call.refuses(dc == nullptr, ERROR_INVALID_HANDLE)) return call.returnHex(CLR_INVALID);
  uint32_t rgb = rgbFromColorref(colour);
  if ((colour >> 24) == 0x01u) {
    // PALETTEINDEX: an entry of the DC's palette.
    const Palette* palette = selectedPalette(dc);
    uint32_t index = colour & 0xFFFFu;
    // The low 16 bits select the entry, so 0x01000005 means entry 5. An index past the end falls
    // back to entry 0.
    const PALETTEENTRY& e = palette->entries[index < palette->entries.size() ? index : 0];
    rgb = rgbOf(e.peRed, e.peGreen, e.peBlue);
  }
  if (dc->type != DcType::Memory) {
    Surface* surface = dcSurface(dc);
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height) {
      call.error(surface == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
      return call.returnHex(CLR_INVALID);
    }
    // The surface stores the colour as the display would show it, and the caller gets that colour
    // back, which may differ from the one requested.
    uint32_t shown = displayColour(rgb);
    surface->pixels[static_cast<size_t>(y) * static_cast<size_t>(surface->width) +
                    static_cast<size_t>(x)] = shown;
    return call.returnHex(colorrefFromRgb(shown));
  }
  Bitmap* bitmap = selectedBitmap(dc);
  // Bounds are checked here because writeRaw gets bare coordinates, and pixelAccess() has to hold
  // before the view is made.
  if (bitmap == nullptr || !bitmap->pixelAccess() || x < 0 || y < 0 || x >= bitmap->width ||
      y >= bitmap->height) {
    call.error(ERROR_INVALID_PARAMETER);
    return call.returnHex(CLR_INVALID);
  }
  PixelView view = bitmap->view();
  // The colour is first turned into the bitmap's own pixel value. Converting that value back for
  // the result tells the caller which colour was really stored, for example after matching to a
  // colour table.
  uint32_t raw = rgbToRaw(view, rgb);
  writeRaw(view, x, y, raw);
  return call.returnHex(colorrefFromRgb(rawToRgb(view, raw)));
}

WIN32_IMPORT UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours) {
  Call call("SetDIBColorTable", ERROR_INVALID_PARAMETER);
  call.handle("hdc", dc)
      .integer("iStart", start)
      .integer("cEntries", count)
      .pointer("prgbq", colours);
  return loggedSetDibColourTable(call, dc, start, count, colours);
}
