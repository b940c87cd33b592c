// GDI32 output: BitBlt, StretchBlt, SetDIBitsToDevice, StretchDIBits.
// Every copy goes through copyRect, which maps each destination pixel to
// its nearest source pixel and writes the colour the destination shows.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/winsim/call_log.h"
#include "platform/winsim/dib_format.h"
#include "platform/winsim/gdi_internal.h"
#include "platform/winsim/machine.h"

namespace winsim {

namespace {

using Int = long long;

struct Destination {
  Surface* surface = nullptr;  // window or screen: true colour as displayed
  PixelView view;              // memory DC: the selected bitmap
  int width = 0;
  int height = 0;
};

bool destinationOf(const Dc* dc, Destination* out, DWORD* error) {
  if (dc->type != DcType::Memory) {
    out->surface = dcSurface(dc);
    if (out->surface == nullptr) {
      *error = ERROR_INVALID_HANDLE;  // the window is gone
      return false;
    }
    out->width = out->surface->width;
    out->height = out->surface->height;
    return true;
  }
  Bitmap* bitmap = selectedBitmap(dc);
  if (bitmap == nullptr || !bitmap->pixelAccess()) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  out->view = bitmap->view();
  out->width = bitmap->width;
  out->height = bitmap->height;
  return true;
}

// Display colours of true-colour source pixels, remembered per call: the
// nearest-entry search of a palette display is too slow to repeat.
class DisplayMapper {
 public:
  DisplayMapper() { std::fill(keys_, keys_ + kSize, 0xFFFFFFFFu); }
  uint32_t operator()(uint32_t rgb) {
    uint32_t slot = ((rgb * 2654435761u) >> 20) & (kSize - 1);
    if (keys_[slot] != rgb) {
      keys_[slot] = rgb;
      values_[slot] = displayColour(rgb);
    }
    return values_[slot];
  }

 private:
  static constexpr uint32_t kSize = 4096;
  uint32_t keys_[kSize];
  uint32_t values_[kSize];
};

bool sameFormat(const PixelView& a, const PixelView& b) {
  if (a.bitCount != b.bitCount) return false;
  if (a.bitCount == 16 || a.bitCount == 32) {
    return a.masks.red == b.masks.red && a.masks.green == b.masks.green &&
           a.masks.blue == b.masks.blue;
  }
  return true;
}

// n display colours of 8-bit source pixels. Four lookups share one 16-byte
// store: a store per pixel, not the lookups, is what limits the plain loop.
void lookupRow(uint32_t* __restrict dest, const uint8_t* __restrict source,
               const uint32_t* __restrict lut, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t four;
    std::memcpy(&four, source + i, sizeof(four));
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(lut[four & 0xFFu]));
    __m128i b = _mm_cvtsi32_si128(static_cast<int>(lut[(four >> 8) & 0xFFu]));
    __m128i c = _mm_cvtsi32_si128(static_cast<int>(lut[(four >> 16) & 0xFFu]));
    __m128i d = _mm_cvtsi32_si128(static_cast<int>(lut[four >> 24]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                     _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d)));
  }
  for (; i < n; ++i) dest[i] = lut[source[i]];
}

// One destination row: pairs of (destination x, source x).
struct ColumnPair {
  int dest;
  int source;
};

class Copier {
 public:
  Copier(const PixelView& source, const Destination& dest) : source_(source), dest_(dest) {
    if (dest.surface != nullptr && source.bitCount <= 8) {
      const uint32_t* lut = displayLut(source.colours, source.colourCount);
      std::memcpy(lut_, lut, sizeof(lut_));
    }
    rawCopy_ = dest.surface == nullptr && sameFormat(source, dest.view);
    if (dest.surface == nullptr && !rawCopy_ && source.bitCount <= 8) {
      // Source index to destination value, once per call.
      for (uint32_t i = 0; i < (1u << source.bitCount); ++i) {
        indexToRaw_[i] = rgbToRaw(dest.view, rawToRgb(source, i));
      }
    }
  }

  // A run of n pixels from (sx, sy) to (dx, dy), left to right.
  void run(int dx, int dy, int sx, int sy, int n) {
    if (dest_.surface != nullptr && source_.bitCount == 8) {
      lookupRow(surfaceRow(dy) + dx, source_.row(sy) + sx, lut_, n);
      return;
    }
    if (rawCopy_ && source_.bitCount >= 8) {
      size_t bytes = source_.bitCount / 8u;
      std::memmove(dest_.view.row(dy) + static_cast<size_t>(dx) * bytes,
                   source_.row(sy) + static_cast<size_t>(sx) * bytes,
                   static_cast<size_t>(n) * bytes);
      return;
    }
    for (int i = 0; i < n; ++i) pixel(dx + i, dy, sx + i, sy);
  }

  void pixel(int dx, int dy, int sx, int sy) {
    uint32_t raw = readRaw(source_, sx, sy);
    if (dest_.surface != nullptr) {
      surfaceRow(dy)[dx] =
          source_.bitCount <= 8 ? lut_[raw & 0xFFu] : mapper_(rawToRgb(source_, raw));
    } else if (rawCopy_) {
      writeRaw(dest_.view, dx, dy, raw);
    } else if (source_.bitCount <= 8) {
      writeRaw(dest_.view, dx, dy, indexToRaw_[raw & 0xFFu]);
    } else {
      writeRaw(dest_.view, dx, dy, rgbToRaw(dest_.view, rawToRgb(source_, raw)));
    }
  }

 private:
  uint32_t* surfaceRow(int y) {
    return dest_.surface->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(dest_.width);
  }

  const PixelView& source_;
  const Destination& dest_;
  bool rawCopy_ = false;
  uint32_t lut_[256] = {};
  uint32_t indexToRaw_[256] = {};
  DisplayMapper mapper_;
};

// Nearest source offset of destination offset i (0 <= i < dn) in a run of
// dn mapped onto sn. (2i + 1) < 2^33 and sn <= 2^32, so the unsigned product
// cannot wrap.
Int nearest(Int i, Int dn, Int sn, bool flip) {
  uint64_t j = (2u * static_cast<uint64_t>(i) + 1u) * static_cast<uint64_t>(sn) /
               (2u * static_cast<uint64_t>(dn));
  return flip ? sn - 1 - static_cast<Int>(j) : static_cast<Int>(j);
}

// Copies source (sx, sy, sw, sh) onto destination (dx, dy, dw, dh); either
// size may be negative (a mirror image when the signs differ). Pixels whose
// destination lies outside the destination, or whose source lies outside
// the source, are left alone.
void copyRect(const PixelView& source, Int sx, Int sy, Int sw, Int sh, const Destination& dest,
              Int dx, Int dy, Int dw, Int dh) {
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  bool flipX = false;
  bool flipY = false;
  if (dw < 0) {
    dx += dw;
    dw = -dw;
    flipX = !flipX;
  }
  if (dh < 0) {
    dy += dh;
    dh = -dh;
    flipY = !flipY;
  }
  if (sw < 0) {
    sx += sw;
    sw = -sw;
    flipX = !flipX;
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
    flipY = !flipY;
  }
  Copier copier(source, dest);

  if (sw == dw && sh == dh && !flipX && !flipY) {
    Int x0 = std::max<Int>({dx, 0, dx - sx});
    Int x1 = std::min<Int>({dx + dw, dest.width, dx - sx + source.width});
    Int y0 = std::max<Int>({dy, 0, dy - sy});
    Int y1 = std::min<Int>({dy + dh, dest.height, dy - sy + source.height});
    if (x0 >= x1 || y0 >= y1) return;
    for (Int y = y0; y < y1; ++y) {
      copier.run(static_cast<int>(x0), static_cast<int>(y), static_cast<int>(sx + (x0 - dx)),
                 static_cast<int>(sy + (y - dy)), static_cast<int>(x1 - x0));
    }
    return;
  }

  std::vector<ColumnPair> columns;
  Int c0 = std::max<Int>(dx, 0);
  Int c1 = std::min<Int>(dx + dw, dest.width);
  for (Int c = c0; c < c1; ++c) {
    Int s = sx + nearest(c - dx, dw, sw, flipX);
    if (s >= 0 && s < source.width) columns.push_back({static_cast<int>(c), static_cast<int>(s)});
  }
  if (columns.empty()) return;
  Int r0 = std::max<Int>(dy, 0);
  Int r1 = std::min<Int>(dy + dh, dest.height);
  for (Int r = r0; r < r1; ++r) {
    Int s = sy + nearest(r - dy, dh, sh, flipY);
    if (s < 0 || s >= source.height) continue;
    for (const ColumnPair& pair : columns) {
      copier.pixel(pair.dest, static_cast<int>(r), pair.source, static_cast<int>(s));
    }
  }
}

// A DIB to copy to a DC: its format, its colours through the DC's palette,
// and the destination.
struct DibCopy {
  DibFormat format;
  std::vector<uint32_t> colours;
  Destination target;
};

bool prepareDibCopy(HDC hdc, DWORD rop, const void* bits, const BITMAPINFO* info, UINT usage,
                    DibCopy* copy, DWORD* error) {
  const Dc* dc = find<Dc>(hdc, Kind::Dc);
  if (dc == nullptr) {
    *error = ERROR_INVALID_HANDLE;
    return false;
  }
  if (rop != SRCCOPY || bits == nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  if (!parseDib(info, &copy->format, error)) return false;
  resolveColourTable(copy->format, info, usage, dc, &copy->colours);
  return destinationOf(dc, &copy->target, error);
}

// The logged start of SetDIBitsToDevice and StretchDIBits: a planted fault,
// then the arguments checked in the order their errors are reported (the DC,
// the raster operation, the DIB, the destination). False when the call
// fails; SetDIBitsToDevice, which has no raster operation, passes SRCCOPY.
bool startDibCopy(Call& call, HDC hdc, DWORD rop, const void* bits, const BITMAPINFO* info,
                  UINT usage, DibCopy* copy) {
  if (call.failsByFault()) return false;
  DWORD error = 0;
  const bool prepared = prepareDibCopy(hdc, rop, bits, info, usage, copy, &error);
  return !call.refuses(!prepared, error);
}

// Copies a rectangle from the bitmap of a memory DC (SRCCOPY), stretched to
// the destination size with the nearest source pixel.
BOOL blitDc(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
            int sourceY, int sourceWidth, int sourceHeight, DWORD* error) {
  const Dc* dest = find<Dc>(destHandle, Kind::Dc);
  const Dc* source = find<Dc>(sourceHandle, Kind::Dc);
  if (dest == nullptr || source == nullptr) {
    *error =
        dest != nullptr && sourceHandle == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    return FALSE;
  }
  // Reading back from windows is not simulated.
  Bitmap* bitmap = selectedBitmap(source);
  if (bitmap == nullptr || !bitmap->pixelAccess()) {
    *error = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  Destination target;
  if (!destinationOf(dest, &target, error)) return FALSE;
  PixelView view = bitmap->view();
  std::vector<uint8_t> copy;
  if (target.surface == nullptr && target.view.top == view.top) {
    // Copying within one bitmap: read from a snapshot.
    copy.assign(bitmap->pixels.get(), bitmap->pixels.get() + bitmap->byteCount);
    PixelView snapshot = view;
    snapshot.top = copy.data() + (view.top - bitmap->pixels.get());
    copyRect(snapshot, sourceX, sourceY, sourceWidth, sourceHeight, target, x, y, width, height);
  } else {
    copyRect(view, sourceX, sourceY, sourceWidth, sourceHeight, target, x, y, width, height);
  }
  return TRUE;
}

}  // namespace

BOOL loggedBlit(Call& call, HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY) {
  if (call.failsByFault()) return static_cast<BOOL>(call.returnInteger(FALSE));
  DWORD error = 0;
  // A negative size draws nothing (the unstretched copy does not mirror).
  int w = width > 0 ? width : 0;
  int h = height > 0 ? height : 0;
  BOOL done = blitDc(dest, x, y, w, h, source, sourceX, sourceY, w, h, &error);
  if (!done) call.error(error);
  return static_cast<BOOL>(call.returnInteger(done));
}

BOOL loggedStretchBlit(Call& call, HDC dest, int x, int y, int width, int height, HDC source,
                       int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
  if (call.failsByFault()) return static_cast<BOOL>(call.returnInteger(FALSE));
  DWORD error = 0;
  BOOL done = blitDc(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                     &error);
  if (!done) call.error(error);
  return static_cast<BOOL>(call.returnInteger(done));
}

}  // namespace winsim

using namespace winsim;

WIN32_IMPORT BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                int sourceX, int sourceY, DWORD rop) {
  Call call("BitBlt", ERROR_INVALID_PARAMETER);
  call.handle("hdc", dest)
      .integer("x", x)
      .integer("y", y)
      .integer("cx", width)
      .integer("cy", height)
      .handle("hdcSrc", source)
      .integer("x1", sourceX)
      .integer("y1", sourceY)
      .hex("rop", rop);
  // A planted fault comes first: loggedBlit reports it.
  if (call.refuses(rop != SRCCOPY && !call.faulted(), ERROR_INVALID_PARAMETER))
    return static_cast<BOOL>(call.returnInteger(FALSE));
  return loggedBlit(call, dest, x, y, width, height, source, sourceX, sourceY);
}

WIN32_IMPORT BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                    int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                    DWORD rop) {
  Call call("StretchBlt", ERROR_INVALID_PARAMETER);
  call.handle("hdcDest", dest)
      .integer("xDest", x)
      .integer("yDest", y)
      .integer("wDest", width)
      .integer("hDest", height)
      .handle("hdcSrc", source)
      .integer("xSrc", sourceX)
      .integer("ySrc", sourceY)
      .integer("wSrc", sourceWidth)
      .integer("hSrc", sourceHeight)
      .hex("rop", rop);
  // A planted fault comes first: loggedStretchBlit reports it.
  if (call.refuses(rop != SRCCOPY && !call.faulted(), ERROR_INVALID_PARAMETER))
    return static_cast<BOOL>(call.returnInteger(FALSE));
  return loggedStretchBlit(call, dest, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                           sourceHeight);
}

WIN32_IMPORT int WINAPI SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height,
                                          int sourceX, int sourceY, UINT startScan, UINT scanLines,
                                          const void* bits, const BITMAPINFO* info, UINT usage) {
  Call call("SetDIBitsToDevice", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc)
      .integer("xDest", x)
      .integer("yDest", y)
      .integer("w", width)
      .integer("h", height)
      .integer("xSrc", sourceX)
      .integer("ySrc", sourceY)
      .integer("StartScan", startScan)
      .integer("cLines", scanLines)
      .pointer("lpvBits", bits)
      .dibHeader(info)
      .integer("ColorUse", usage);
  DibCopy copy;
  if (!startDibCopy(call, hdc, SRCCOPY, bits, info, usage, &copy)) {
    return static_cast<int>(call.returnInteger(0));
  }
  const DibFormat& format = copy.format;
  // The buffer holds scan lines startScan onwards (counted from the bottom
  // of a bottom-up DIB, from the top of a top-down one).
  if (call.refuses(startScan >= static_cast<UINT>(format.height) || scanLines == 0,
                   ERROR_INVALID_PARAMETER))
    return static_cast<int>(call.returnInteger(0));
  UINT available = static_cast<UINT>(format.height) - startScan;
  int lines = static_cast<int>(scanLines < available ? scanLines : available);
  PixelView view =
      dibView(format, bits, lines, copy.colours.data(), static_cast<uint32_t>(copy.colours.size()));
  Int w = static_cast<Int>(width);
  Int h = static_cast<Int>(height);
  // Source y is measured from the bottom scan line of a bottom-up DIB.
  Int viewY =
      format.topDown ? Int{sourceY} - Int{startScan} : Int{startScan} + lines - Int{sourceY} - h;
  copyRect(view, sourceX, viewY, w, h, copy.target, x, y, w, h);
  return static_cast<int>(call.returnInteger(lines));
}

WIN32_IMPORT int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int sourceX,
                                      int sourceY, int sourceWidth, int sourceHeight,
                                      const void* bits, const BITMAPINFO* info, UINT usage,
                                      DWORD rop) {
  Call call("StretchDIBits", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc)
      .integer("xDest", x)
      .integer("yDest", y)
      .integer("DestWidth", width)
      .integer("DestHeight", height)
      .integer("xSrc", sourceX)
      .integer("ySrc", sourceY)
      .integer("SrcWidth", sourceWidth)
      .integer("SrcHeight", sourceHeight)
      .pointer("lpBits", bits)
      .dibHeader(info)
      .integer("iUsage", usage)
      .hex("rop", rop);
  DibCopy copy;
  if (!startDibCopy(call, hdc, rop, bits, info, usage, &copy)) {
    return static_cast<int>(call.returnInteger(0));
  }
  const DibFormat& format = copy.format;
  PixelView view = dibView(format, bits, format.height, copy.colours.data(),
                           static_cast<uint32_t>(copy.colours.size()));
  Int viewY = format.topDown ? Int{sourceY} : Int{format.height} - sourceY - sourceHeight;
  copyRect(view, sourceX, viewY, sourceWidth, sourceHeight, copy.target, x, y, width, height);
  Int lines = sourceHeight < 0 ? -Int{sourceHeight} : Int{sourceHeight};
  return static_cast<int>(call.returnInteger(lines));
}
