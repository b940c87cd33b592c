// Pixels reaching windows: BitBlt, StretchBlt, SetDIBitsToDevice and
// StretchDIBits, with the colours each kind of display shows.
#include <cstring>
#include <vector>

#include "tests/platform/machine_fixture.h"

namespace {

// Entry i of the test palette: the static colours at 0 to 9 and 246 to 255
// (as the system has them), distinct other colours between.
PALETTEENTRY testEntry(int i) {
  if (i < 10 || i > 245) {
    PALETTEENTRY entries[256];
    HDC screen = GetDC(nullptr);
    GetSystemPaletteEntries(screen, 0, 256, entries);
    ReleaseDC(nullptr, screen);
    return entries[i];
  }
  return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>((i * 7) & 0xFF),
                      static_cast<BYTE>(255 - i), PC_NOCOLLAPSE};
}

HPALETTE testPalette() {
  std::vector<unsigned char> storage;
  LOGPALETTE* palette = makeLogPalette(storage, 256);
  for (int i = 0; i < 256; ++i) palette->palPalEntry[i] = testEntry(i);
  return CreatePalette(palette);
}

DWORD entryColour(const PALETTEENTRY& e) { return rgb(e.peRed, e.peGreen, e.peBlue); }

// A memory DC holding a DIB section; released by the destructor.
struct DibDc {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  BYTE* bits = nullptr;
  int pitch = 0;

  DibDc(const DibHeader& h, UINT usage, HPALETTE palette = nullptr) {
    dc = CreateCompatibleDC(nullptr);
    if (palette != nullptr) {
      SelectPalette(dc, palette, TRUE);
      RealizePalette(dc);
    }
    void* pixels = nullptr;
    bitmap = CreateDIBSection(dc, h.info(), usage, &pixels, nullptr, 0);
    bits = static_cast<BYTE*>(pixels);
    previous = SelectObject(dc, bitmap);
    pitch = static_cast<int>((h.header.biWidth * h.header.biBitCount + 31) / 32 * 4);
  }
  ~DibDc() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

struct WindowDc {
  HWND window;
  HDC dc;
  WindowDc(int width, int height) : window(winsimCreateWindow(width, height)), dc(GetDC(window)) {}
  ~WindowDc() {
    ReleaseDC(window, dc);
    winsimDestroyWindow(window);
  }
  DWORD pixel(int x, int y) const { return winsimWindowPixel(window, x, y); }
};

// A window with the test palette selected and realised in its DC; the
// palette is deleted before the window goes.
struct PaletteWindow : WindowDc {
  HPALETTE palette = testPalette();
  PaletteWindow(int width, int height) : WindowDc(width, height) {
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  ~PaletteWindow() { DeleteObject(palette); }
};

// An 8 x 4 top-down 8-bit DIB whose colour table indexes the selected
// palette one to one.
DibHeader paletteIndexHeader() {
  DibHeader h = dibHeader(8, -4, 8);
  for (int i = 0; i < 256; ++i) h.indices[i] = static_cast<WORD>(i);
  return h;
}

// An 8 x 4 top-down pattern: pixel (x, y) holds index 16 + 8y + x.
void fillPattern(const DibDc& dib) {
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) dib.bits[y * dib.pitch + x] = static_cast<BYTE>(16 + 8 * y + x);
  }
}

TEST_F(Machine, PaletteColoursReachAPaletteDisplayThroughBitBlt) {
  HPALETTE palette = testPalette();
  DibDc dib(paletteIndexHeader(), DIB_PAL_COLORS, palette);
  ASSERT_NE(dib.bits, nullptr);
  fillPattern(dib);
  dib.bits[0] = 3;    // a static colour: 128, 128, 0
  dib.bits[1] = 255;  // white
  WindowDc window(16, 16);
  SelectPalette(window.dc, palette, FALSE);
  RealizePalette(window.dc);
  ASSERT_TRUE(BitBlt(window.dc, 2, 1, 8, 4, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(window.pixel(2, 1), rgb(128, 128, 0));
  EXPECT_EQ(window.pixel(3, 1), rgb(255, 255, 255));
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 8; ++x) {
      EXPECT_EQ(window.pixel(x + 2, y + 1), entryColour(testEntry(16 + 8 * y + x)))
          << x << "," << y;
    }
  }
  EXPECT_EQ(window.pixel(1, 1), 0u);  // untouched around it
  EXPECT_EQ(window.pixel(10, 1), 0u);
  DeleteObject(palette);
}

// Colours the system palette lacks show as its nearest entry.
TEST_F(Machine, PaletteDisplayShowsTheNearestSystemColour) {
  DibHeader h = dibHeader(4, 1, 8);
  const RGBQUAD colours[4] = {{5, 5, 250, 0}, {120, 130, 125, 0}, {0, 0, 0, 0}, {238, 250, 250, 0}};
  std::memcpy(h.colours, colours, sizeof(colours));
  h.header.biClrUsed = 4;
  DibDc dib(h, DIB_RGB_COLORS);
  for (int x = 0; x < 4; ++x) dib.bits[x] = static_cast<BYTE>(x);
  WindowDc window(4, 1);
  ASSERT_TRUE(BitBlt(window.dc, 0, 0, 4, 1, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(window.pixel(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(window.pixel(1, 0), rgb(128, 128, 128));
  EXPECT_EQ(window.pixel(2, 0), rgb(0, 0, 0));
  EXPECT_EQ(window.pixel(3, 0), rgb(255, 251, 240));
}

// (64, 0, 0) lies as near black (entry 0) as dark red (entry 1): the lower
// index wins. The realised palette keeps entries 10 to 245 far away.
TEST_F(Machine, NearestColourTiesGoToTheLowestIndex) {
  std::vector<unsigned char> storage;
  LOGPALETTE* logPalette = makeLogPalette(storage, 256);
  for (int i = 0; i < 256; ++i) logPalette->palPalEntry[i] = PALETTEENTRY{0, 0, 255, 0};
  HPALETTE palette = CreatePalette(logPalette);
  DibHeader h = dibHeader(2, 1, 8);
  h.colours[0] = RGBQUAD{0, 0, 64, 0};
  h.colours[1] = RGBQUAD{96, 96, 96, 0};  // nearest: the 128 grey at 248
  DibDc dib(h, DIB_RGB_COLORS, palette);
  dib.bits[1] = 1;
  WindowDc window(2, 1);
  ASSERT_TRUE(BitBlt(window.dc, 0, 0, 2, 1, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(window.pixel(0, 0), rgb(0, 0, 0));
  EXPECT_EQ(window.pixel(1, 0), rgb(128, 128, 128));
  DeleteObject(palette);
}

TEST_F(Machine, TrueColourDisplaysShowTheRgbTableReducedToTheirDepth) {
  const struct {
    int bits;
    DWORD expected;  // of the colour 0x12, 0x34, 0x56
  } cases[] = {
      {32, rgb(0x12, 0x34, 0x56)},
      {24, rgb(0x12, 0x34, 0x56)},
      {16, rgb(0x10, 0x34, 0x52)},
      {15, rgb(0x10, 0x31, 0x52)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    winsimSetDisplay(c.bits, 0);
    DibHeader h = dibHeader(2, 2, 8);  // bottom-up
    h.colours[7] = RGBQUAD{0x56, 0x34, 0x12, 0};
    h.colours[9] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
    DibDc dib(h, DIB_RGB_COLORS);
    dib.bits[0] = 7;              // bottom row, left
    dib.bits[dib.pitch + 1] = 9;  // top row, right
    WindowDc window(2, 2);
    ASSERT_TRUE(BitBlt(window.dc, 0, 0, 2, 2, dib.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(window.pixel(0, 1), c.expected);
    EXPECT_EQ(window.pixel(1, 0), rgb(255, 255, 255));
    EXPECT_EQ(window.pixel(0, 0), 0u);
  }
}

TEST_F(Machine, StretchBltTakesTheNearestSourcePixel) {
  winsimSetDisplay(24, 0);
  DibHeader h = dibHeader(8, -4, 8);
  for (int i = 0; i < 256; ++i) h.colours[i] = RGBQUAD{static_cast<BYTE>(i), 0, 0, 0};
  DibDc dib(h, DIB_RGB_COLORS);
  fillPattern(dib);
  WindowDc window(32, 32);
  // Twice the size: each source pixel covers 2 x 2.
  ASSERT_TRUE(StretchBlt(window.dc, 0, 0, 16, 8, dib.dc, 0, 0, 8, 4, SRCCOPY));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(window.pixel(x, y), static_cast<DWORD>(16 + 8 * (y / 2) + x / 2)) << x << "," << y;
    }
  }
  // Half the size: the source pixel nearest each destination centre.
  ASSERT_TRUE(StretchBlt(window.dc, 20, 20, 4, 2, dib.dc, 0, 0, 8, 4, SRCCOPY));
  EXPECT_EQ(window.pixel(20, 20), static_cast<DWORD>(16 + 8 * 1 + 1));
  EXPECT_EQ(window.pixel(23, 21), static_cast<DWORD>(16 + 8 * 3 + 7));
  // A negative destination width mirrors.
  ASSERT_TRUE(StretchBlt(window.dc, 8, 24, -8, 1, dib.dc, 0, 0, 8, 1, SRCCOPY));
  EXPECT_EQ(window.pixel(0, 24), static_cast<DWORD>(16 + 7));
  EXPECT_EQ(window.pixel(7, 24), static_cast<DWORD>(16));
}

TEST_F(Machine, BlitsAreClippedToWindowAndSource) {
  winsimSetDisplay(32, 0);
  DibHeader h = dibHeader(8, -4, 8);
  for (int i = 0; i < 256; ++i) h.colours[i] = RGBQUAD{static_cast<BYTE>(i), 1, 0, 0};
  DibDc dib(h, DIB_RGB_COLORS);
  fillPattern(dib);
  WindowDc window(6, 6);
  // Starts left of and above the window, reads past the source's right edge.
  ASSERT_TRUE(BitBlt(window.dc, -2, -1, 20, 20, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(window.pixel(0, 0), rgb(0, 1, 16 + 8 + 2));
  EXPECT_EQ(window.pixel(5, 2), rgb(0, 1, 16 + 24 + 7));
  EXPECT_EQ(window.pixel(0, 3), 0u);  // below the source's last row
  ASSERT_TRUE(StretchBlt(window.dc, -100, -100, 1000, 1000, dib.dc, 0, 0, 8, 4, SRCCOPY));
  ASSERT_TRUE(BitBlt(window.dc, 5000, 5000, 8, 4, dib.dc, 0, 0, SRCCOPY));
  // Source left of and below the bitmap: those pixels stay as they were.
  WindowDc fresh(8, 4);
  ASSERT_TRUE(BitBlt(fresh.dc, 0, 0, 8, 4, dib.dc, -2, 1, SRCCOPY));
  EXPECT_EQ(fresh.pixel(1, 0), 0u);
  EXPECT_EQ(fresh.pixel(2, 0), rgb(0, 1, 16 + 8));
  EXPECT_EQ(fresh.pixel(7, 2), rgb(0, 1, 16 + 24 + 5));
  EXPECT_EQ(fresh.pixel(2, 3), 0u);
}

TEST_F(Machine, MemoryToMemoryBlitCopiesPixels) {
  DibHeader h = dibHeader(8, -4, 8);
  DibDc source(h, DIB_RGB_COLORS);
  fillPattern(source);
  DibHeader h2 = dibHeader(8, 4, 8);  // bottom-up
  DibDc dest(h2, DIB_RGB_COLORS);
  ASSERT_TRUE(BitBlt(dest.dc, 1, 0, 3, 2, source.dc, 4, 1, SRCCOPY));
  // Destination row 0 is the top, stored last in a bottom-up DIB.
  EXPECT_EQ(dest.bits[3 * dest.pitch + 1], 16 + 8 + 4);
  EXPECT_EQ(dest.bits[2 * dest.pitch + 3], 16 + 16 + 6);
  EXPECT_EQ(dest.bits[3 * dest.pitch + 0], 0);
  // Within one bitmap, overlapping.
  ASSERT_TRUE(BitBlt(source.dc, 1, 0, 7, 1, source.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(source.bits[1], 16);
  EXPECT_EQ(source.bits[7], 16 + 6);
}

TEST_F(Machine, BlitRefusals) {
  DibHeader h = dibHeader(8, -4, 8);
  DibDc dib(h, DIB_RGB_COLORS);
  WindowDc window(8, 8);
  EXPECT_FALSE(BitBlt(window.dc, 0, 0, 8, 4, dib.dc, 0, 0, 0x00EE0086));  // SRCPAINT
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(BitBlt(dib.dc, 0, 0, 8, 4, window.dc, 0, 0, SRCCOPY));  // reading a window
  HDC stale = window.dc;
  winsimDestroyWindow(window.window);
  EXPECT_FALSE(BitBlt(stale, 0, 0, 8, 4, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A bottom-up packed DIB with palette indices, drawn in bands.
struct PackedDib {
  DibHeader h = dibHeader(8, 6, 8);
  std::vector<BYTE> bits;
  PackedDib() : bits(8 * 6) {
    for (int i = 0; i < 256; ++i) h.indices[i] = static_cast<WORD>(255 - i);
    // Stored bottom row first: row r from the bottom holds 40 + 8r + x.
    for (int r = 0; r < 6; ++r) {
      for (int x = 0; x < 8; ++x)
        bits[static_cast<size_t>(r * 8 + x)] = static_cast<BYTE>(40 + 8 * r + x);
    }
  }
  // The window colour of the pixel at (x, r), r counted from the bottom.
  static DWORD shown(int x, int r) { return entryColour(testEntry(255 - (40 + 8 * r + x))); }
};

TEST_F(Machine, SetDIBitsToDeviceMeasuresSourceYFromTheBottom) {
  PaletteWindow window(16, 16);
  PackedDib dib;
  // A 3 x 2 rectangle whose bottom edge is scan line 1 from the bottom.
  EXPECT_EQ(SetDIBitsToDevice(window.dc, 4, 5, 3, 2, 2, 1, 0, 6, dib.bits.data(), dib.h.info(),
                              DIB_PAL_COLORS),
            6);
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 3; ++dx) {
      // Destination row 0 is the rectangle's top: scan line 2 from the bottom.
      EXPECT_EQ(window.pixel(4 + dx, 5 + dy), PackedDib::shown(2 + dx, 2 - dy)) << dx << "," << dy;
    }
  }
  EXPECT_EQ(window.pixel(7, 5), 0u);
  EXPECT_EQ(window.pixel(4, 7), 0u);
}

TEST_F(Machine, SetDIBitsToDeviceDrawsOnlyTheScanLinesGiven) {
  PaletteWindow window(16, 16);
  PackedDib dib;
  // The buffer holds scan lines 2 and 3 (from the bottom) only.
  const BYTE* band = dib.bits.data() + 2 * 8;
  EXPECT_EQ(
      SetDIBitsToDevice(window.dc, 0, 0, 8, 6, 0, 0, 2, 2, band, dib.h.info(), DIB_PAL_COLORS), 2);
  // The whole DIB maps onto rows 0 (scan 5) to 5 (scan 0): scans 2 and 3 are rows 3 and 2.
  EXPECT_EQ(window.pixel(0, 2), PackedDib::shown(0, 3));
  EXPECT_EQ(window.pixel(7, 3), PackedDib::shown(7, 2));
  EXPECT_EQ(window.pixel(0, 1), 0u);
  EXPECT_EQ(window.pixel(0, 4), 0u);
}

TEST_F(Machine, StretchDIBitsStretchesABottomUpRectangle) {
  PaletteWindow window(16, 16);
  PackedDib dib;
  // Source rows 1 and 2 from the bottom, columns 3 to 4, doubled.
  EXPECT_EQ(StretchDIBits(window.dc, 0, 0, 4, 4, 3, 1, 2, 2, dib.bits.data(), dib.h.info(),
                          DIB_PAL_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(window.pixel(0, 0), PackedDib::shown(3, 2));
  EXPECT_EQ(window.pixel(1, 1), PackedDib::shown(3, 2));
  EXPECT_EQ(window.pixel(3, 3), PackedDib::shown(4, 1));
  EXPECT_EQ(window.pixel(4, 0), 0u);
}

TEST_F(Machine, DibCallsRejectBadHeaders) {
  WindowDc window(8, 8);
  std::vector<BYTE> bits(64);
  const struct {
    const char* what;
    void (*change)(DibHeader& h);
  } cases[] = {
      {"small biSize", [](DibHeader& h) { h.header.biSize = 12; }},
      {"zero width", [](DibHeader& h) { h.header.biWidth = 0; }},
      {"zero height", [](DibHeader& h) { h.header.biHeight = 0; }},
      {"two planes", [](DibHeader& h) { h.header.biPlanes = 2; }},
      {"7 bits", [](DibHeader& h) { h.header.biBitCount = 7; }},
      {"bitfields at 8 bits", [](DibHeader& h) { h.header.biCompression = BI_BITFIELDS; }},
      {"run-length", [](DibHeader& h) { h.header.biCompression = 1; }},
      {"overlapping masks",
       [](DibHeader& h) {
         h.header.biBitCount = 16;
         h.header.biCompression = BI_BITFIELDS;
         h.masks[0] = 0xF800;
         h.masks[1] = 0x0FE0;
         h.masks[2] = 0x001F;
       }},
      {"huge",
       [](DibHeader& h) {
         h.header.biWidth = 0x7FFFFFFF;
         h.header.biHeight = 0x7FFFFFFF;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DibHeader h = dibHeader(8, 8, 8);
    c.change(h);
    EXPECT_EQ(
        SetDIBitsToDevice(window.dc, 0, 0, 8, 8, 0, 0, 0, 8, bits.data(), h.info(), DIB_RGB_COLORS),
        0);
    EXPECT_EQ(StretchDIBits(window.dc, 0, 0, 8, 8, 0, 0, 8, 8, bits.data(), h.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    void* pixels = &h;
    EXPECT_EQ(CreateDIBSection(nullptr, h.info(), DIB_RGB_COLORS, &pixels, nullptr, 0), nullptr);
    EXPECT_EQ(pixels, nullptr);
  }
  EXPECT_EQ(winsimLiveObjects("bitmap"), 0);
}

TEST_F(Machine, BitfieldDibSectionsShowTheirMasks) {
  winsimSetDisplay(32, 0);
  DibHeader h = dibHeader(1, 1, 16, BI_BITFIELDS);
  h.masks[0] = 0xF800;
  h.masks[1] = 0x07E0;
  h.masks[2] = 0x001F;
  DibDc dib(h, DIB_RGB_COLORS);
  const WORD pixel = 0xF81F;  // full red and blue
  std::memcpy(dib.bits, &pixel, sizeof(pixel));
  WindowDc window(1, 1);
  ASSERT_TRUE(BitBlt(window.dc, 0, 0, 1, 1, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(window.pixel(0, 0), rgb(255, 0, 255));
}

TEST_F(Machine, DibSectionWithPaletteIndicesNeedsADc) {
  DibHeader h = dibHeader(4, 4, 8);
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, h.info(), DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  int section = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, h.info(), DIB_RGB_COLORS, &bits, &section, 0), nullptr);
}

TEST_F(Machine, SetDIBColorTableChangesWhatTheWindowShows) {
  winsimSetDisplay(24, 0);
  DibHeader h = dibHeader(2, -1, 8);
  DibDc dib(h, DIB_RGB_COLORS);
  dib.bits[0] = 200;
  dib.bits[1] = 201;
  const RGBQUAD colours[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  EXPECT_EQ(SetDIBColorTable(dib.dc, 200, 3, colours), 3u);
  EXPECT_EQ(SetDIBColorTable(dib.dc, 255, 3, colours), 1u);  // clipped to the table
  EXPECT_EQ(SetDIBColorTable(dib.dc, 256, 1, colours), 0u);
  WindowDc window(2, 1);
  BitBlt(window.dc, 0, 0, 2, 1, dib.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(window.pixel(0, 0), rgb(3, 2, 1));
  EXPECT_EQ(window.pixel(1, 0), rgb(6, 5, 4));
  // A device bitmap has no colour table to set.
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP device = CreateBitmap(2, 2, 1, 8, nullptr);
  HGDIOBJ old = SelectObject(memory, device);
  EXPECT_EQ(SetDIBColorTable(memory, 0, 1, colours), 0u);
  SelectObject(memory, old);
  DeleteObject(device);
  DeleteDC(memory);
}

TEST_F(Machine, SavedWindowIsAPng) {
  WindowDc window(3, 2);
  const char* path = "platform_test_window.png";
  ASSERT_EQ(winsimSaveWindow(window.window, path), 1);
  FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
  std::fclose(file);
  std::remove(path);
  EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(winsimSaveWindow(window.window, "/nonexistent-dir/x.png"), 0);
  EXPECT_EQ(winsimSaveWindow(reinterpret_cast<HWND>(0x40), path), 0);
}

TEST_F(Machine, WindowPixelsAreTheSurfaceThatBlitsReach) {
  HPALETTE palette = testPalette();
  DibDc dib(paletteIndexHeader(), DIB_PAL_COLORS, palette);
  ASSERT_NE(dib.bits, nullptr);
  fillPattern(dib);
  {
    WindowDc window(11, 6);
    SelectPalette(window.dc, palette, FALSE);
    RealizePalette(window.dc);
    ASSERT_TRUE(BitBlt(window.dc, 3, 2, 8, 4, dib.dc, 0, 0, SRCCOPY));
    int width = -1, height = -1;
    const uint32_t* pixels = winsimWindowPixels(window.window, &width, &height);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 11);
    ASSERT_EQ(height, 6);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(pixels[y * width + x], window.pixel(x, y)) << x << "," << y;
      }
    }
    EXPECT_EQ(pixels[2 * width + 3], entryColour(testEntry(16)));
    EXPECT_EQ(pixels[5 * width + 10], entryColour(testEntry(16 + 8 * 3 + 7)));
    // Not the screen, nor a destroyed window.
    EXPECT_EQ(winsimWindowPixels(nullptr, &width, &height), nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    HWND gone = winsimCreateWindow(2, 2);
    winsimDestroyWindow(gone);
    EXPECT_EQ(winsimWindowPixels(gone, &width, &height), nullptr);
  }
  DeleteObject(palette);
}

}  // namespace
