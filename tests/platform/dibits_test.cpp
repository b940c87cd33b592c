// GetDIBits as a texture reader uses it: one scan line at a time,
// bottom-up, in 1, 4, 8 or 24 bits, with the colour table completed.
#include <cstring>
#include <vector>

#include "tests/platform/machine_fixture.h"

namespace {

// Holds the bitmap in a fresh memory DC for one block. The tests close that block before calling
// GetDIBits, which requires a bitmap that is not selected into a DC.
struct Selected {
  // Must stay declared before previous: members initialise in declaration order, and SelectObject
  // needs the finished dc.
  HDC dc;
  HGDIOBJ previous;
  explicit Selected(HBITMAP bitmap)
      : dc(CreateCompatibleDC(nullptr)), previous(SelectObject(dc, bitmap)) {}
  ~Selected() {
    // Putting the old object back first takes the bitmap out of the DC before the DC goes.
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
};

// Reads scan line `scan` of the bitmap as 24 bits (blue, green, red).
std::vector<BYTE> scanLine24(HDC dc, HBITMAP bitmap, int width, int height, UINT scan) {
  DibHeader h = dibHeader(width, height, 24);
  // Rows are padded to four bytes: a width of 3 gives 9 + 3 = 12, and masking leaves 12.
  std::vector<BYTE> row((static_cast<size_t>(width) * 3 + 3) & ~size_t{3});
  EXPECT_EQ(GetDIBits(dc, bitmap, scan, 1, row.data(), h.info(), DIB_RGB_COLORS), 1);
  return row;
}

TEST_F(Machine, ScanLinesComeBottomUpFromA16BitDeviceBitmap) {
  // Sets the 5-6-5 layout for 16-bit device bitmaps, which the rounded values below depend on.
  winsimSetDisplay(16, 0);
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 16, nullptr);
  {
    Selected s(bitmap);
    SetPixel(s.dc, 0, 0, RGB(255, 0, 0));         // top row
    SetPixel(s.dc, 2, 1, RGB(0x12, 0x34, 0x56));  // bottom row
  }
  HDC screen = GetDC(nullptr);
  std::vector<BYTE> bottom = scanLine24(screen, bitmap, 3, 2, 0);
  std::vector<BYTE> top = scanLine24(screen, bitmap, 3, 2, 1);
  EXPECT_EQ(top[0], 0);  // blue, green, red
  EXPECT_EQ(top[2], 255);
  // Pixel 2 starts at byte 6. Blue 0x56 keeps five bits, 10, and widens to 10 << 3 | 10 >> 2 =
  // 0x52. Green 0x34 survives its six bits unchanged, and red 0x12 drops to 0x10.
  EXPECT_EQ(bottom[6], 0x52);
  EXPECT_EQ(bottom[7], 0x34);
  EXPECT_EQ(bottom[8], 0x10);
  // This pixel was never painted, so a bitmap created without bits has to start out black.
  EXPECT_EQ(bottom[0], 0);
  // A top-down request starts at the top row.
  DibHeader h = dibHeader(3, -2, 24);
  // Two padded rows of 12 bytes.
  std::vector<BYTE> rows(24);
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, rows.data(), h.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows[2], 255);
  // The second row begins at byte 12, and byte 8 within it is the red of pixel 2, the value found
  // at bottom[8] above.
  EXPECT_EQ(rows[12 + 8], 0x10);
  // Past the last scan line nothing is read.
  EXPECT_EQ(GetDIBits(screen, bitmap, 2, 1, rows.data(), h.info(), DIB_RGB_COLORS), 0);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

TEST_F(Machine, EightBitDibSectionKeepsItsIndicesAndColourTable) {
  DibHeader source = dibHeader(5, 3, 8);  // bottom-up
  // Blue rises while red falls, so swapped channels or shifted entries show up: entry 7 has blue 7
  // and red 248.
  for (int i = 0; i < 256; ++i)
    source.colours[i] = RGBQUAD{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, source.info(), DIB_RGB_COLORS, &pixels, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  BYTE* bits = static_cast<BYTE*>(pixels);
  // Five 8-bit pixels take a stride of 8, so three rows fill 24 bytes with 100 to 123. The padding
  // gets values too, 105 for the first one.
  for (int i = 0; i < 3 * 8; ++i) bits[i] = static_cast<BYTE>(100 + i);
  HDC screen = GetDC(nullptr);
  // The null-buffer call completes header and table.
  DibHeader h = dibHeader(5, 3, 8);
  EXPECT_NE(GetDIBits(screen, dib, 0, 1, nullptr, h.info(), DIB_RGB_COLORS), 0);
  // Stride 8 times 3 rows.
  EXPECT_EQ(h.header.biSizeImage, 24u);
  EXPECT_EQ(h.colours[7].rgbBlue, 7);
  EXPECT_EQ(h.colours[7].rgbRed, 248);
  EXPECT_EQ(h.colours[255].rgbRed, 0);
  // The filler shows that the padding byte checked below is really written by the first read.
  std::vector<BYTE> row(8, 0xEE);
  for (UINT scan = 0; scan < 3; ++scan) {
    SCOPED_TRACE(scan);
    EXPECT_EQ(GetDIBits(screen, dib, scan, 1, row.data(), h.info(), DIB_RGB_COLORS), 1);
    // The section is bottom-up as well, so scan n starts at byte 8 * n: scan 2, pixel 4 is 100 +
    // 16 + 4 = 120.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(row[x], 100 + 8 * scan + x);
    // The source holds 105 here in scan 0, so padding is cleared and not copied.
    EXPECT_EQ(row[5], 0);  // padding
  }
  ReleaseDC(nullptr, screen);
  DeleteObject(dib);
}

TEST_F(Machine, MonochromeBitmapReadsWithATwoColourTable) {
  // The low byte of each WORD comes first in memory, and its highest bit is the leftmost pixel.
  const WORD rows[2] = {0x00A0, 0x0040};  // 1010 0000, 0100 0000 (WORD-aligned rows)
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, rows);
  HDC screen = GetDC(nullptr);
  DibHeader h = dibHeader(3, 2, 1);
  // Starts as all ones so that the three padding bytes must be cleared by the call.
  DWORD bottom = 0xFFFFFFFF;
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 1, &bottom, h.info(), DIB_RGB_COLORS), 1);
  // The second WORD is the bottom row: 0x40 sets just the middle of the three pixels.
  EXPECT_EQ(bottom & 0xFF, 0x40u);
  EXPECT_EQ(bottom >> 8, 0u);
  DWORD top = 0;
  EXPECT_EQ(GetDIBits(screen, bitmap, 1, 1, &top, h.info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(top & 0xFF, 0xA0u);
  EXPECT_EQ(h.colours[0].rgbRed, 0);
  EXPECT_EQ(h.colours[1].rgbRed, 255);
  EXPECT_EQ(h.colours[1].rgbBlue, 255);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

// Fewer output bits than the bitmap: pixels go to the nearest table entry.
TEST_F(Machine, TrueColourToFourBitsMatchesTheVgaColours) {
  winsimSetDisplay(32, 0);
  HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, nullptr);
  {
    Selected s(bitmap);
    SetPixel(s.dc, 0, 0, RGB(250, 10, 10));
    SetPixel(s.dc, 1, 0, RGB(190, 190, 200));
  }
  HDC screen = GetDC(nullptr);
  DibHeader h = dibHeader(2, 1, 4);
  // Two 4-bit pixels fill one byte, and padding brings the row to exactly one DWORD.
  DWORD row = 0;
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 1, &row, h.info(), DIB_RGB_COLORS), 1);
  // The left pixel sits in the high four bits.
  EXPECT_EQ(row & 0xFF, 0x97u);  // bright red (9), silver (7)
  EXPECT_EQ(h.colours[9].rgbRed, 255);
  EXPECT_EQ(h.colours[9].rgbGreen, 0);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

TEST_F(Machine, ZeroBitCountDescribesTheBitmap) {
  HBITMAP bitmap = CreateBitmap(640, 480, 1, 8, nullptr);
  HDC screen = GetDC(nullptr);
  // A bare header has no room for a colour table behind it. With biBitCount left at zero the call
  // must fill in the header and write nothing past it.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  EXPECT_NE(GetDIBits(screen, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&header),
                      DIB_RGB_COLORS),
            0);
  EXPECT_EQ(header.biWidth, 640);
  EXPECT_EQ(header.biHeight, 480);
  EXPECT_EQ(header.biBitCount, 8);
  // 640 is already a multiple of four, so the rows carry no padding.
  EXPECT_EQ(header.biSizeImage, 640u * 480u);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

// The colour table is written only as far as the header's biClrUsed says.
TEST_F(Machine, ColourTableStopsAtBiClrUsed) {
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 8, nullptr);
  HDC screen = GetDC(nullptr);
  DibHeader h = dibHeader(2, 2, 8);
  h.header.biClrUsed = 2;
  // Marks the first entry past the limit, so a table write that runs too far changes it.
  std::memset(&h.colours[2], 0x5A, sizeof(RGBQUAD));
  // Each 2-pixel row is padded to 4 bytes, and two of them make 8.
  BYTE rows[8];
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, rows, h.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(h.colours[1].rgbRed, 128);  // the system palette's entry 1
  EXPECT_EQ(h.colours[2].rgbRed, 0x5A);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

TEST_F(Machine, GetDIBitsRefusals) {
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 8, nullptr);
  // Four planes of one bit each, a layout GetDIBits is expected to turn down.
  HBITMAP planar = CreateBitmap(2, 2, 4, 1, nullptr);
  HDC screen = GetDC(nullptr);
  DibHeader h = dibHeader(2, 2, 8);
  BYTE rows[8];
  EXPECT_EQ(GetDIBits(screen, planar, 0, 1, rows, h.info(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 1, rows, h.info(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 1, rows, nullptr, DIB_RGB_COLORS), 0);
  // Zero scan lines is a refusal when a buffer is given, unlike the header query with a null
  // buffer.
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 0, rows, h.info(), DIB_RGB_COLORS), 0);
  // 3 is not a valid DIB depth. This case comes last because it spoils the shared header.
  h.header.biBitCount = 3;
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 1, rows, h.info(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  DeleteObject(planar);
}

}  // namespace
