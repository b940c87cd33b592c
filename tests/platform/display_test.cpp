// What the driver reads of the display when it opens: version, device caps,
// and the 15-or-16 readback through a 16-bit device bitmap.
#include "tests/platform/machine_fixture.h"

namespace {

TEST_F(Machine, GetVersionReturnsConfiguredValue) {
  EXPECT_EQ(GetVersion(), 0x05650004UL);  // Windows NT 4.0
  // The low byte is the major version, 4 in both values. The set top bit marks a system that is
  // not Windows NT.
  winsimSetVersion(0x80000004UL);
  EXPECT_EQ(GetVersion(), 0x80000004UL);
  winsimReset();
  EXPECT_EQ(GetVersion(), 0x05650004UL);
}

// One display setting, bits and palette, followed by the answers GetDeviceCaps should give for it.
struct CapsCase {
  int bits;
  int palette;
  int bitsPixel;
  int rasterCaps;
  int sizePalette;
  int numColors;
};

// A 15-bit display reports 16 bits per pixel, so the caps alone cannot tell it from a 16-bit one.
// The last case pairs 16 bits with a palette to show that the palette answers follow the flag and
// not the depth.
TEST_F(Machine, DeviceCapsFollowTheDisplay) {
  const CapsCase cases[] = {
      {8, 1, 8, RC_PALETTE, 256, 20}, {15, 0, 16, 0, 0, -1}, {16, 0, 16, 0, 0, -1},
      {24, 0, 24, 0, 0, -1},          {32, 0, 32, 0, 0, -1}, {16, 1, 16, RC_PALETTE, 256, 20},
  };
  for (const CapsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, palette " << c.palette);
    winsimSetDisplay(c.bits, c.palette);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.bitsPixel);
    // The mask leaves the other raster capabilities out of the comparison.
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, c.rasterCaps);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), c.sizePalette);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), c.numColors);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  }
}

// The driver's test: white into a 1 x 1 16-bit bitmap, read back 2 bytes.
TEST_F(Machine, SixteenBitWhiteReadsBackByDisplayDepth) {
  const struct {
    int bits;
    // White sets 15 bits in 5-5-5 and all 16 in 5-6-5, which is how the readback separates the two
    // depths.
    unsigned expected;
  } cases[] = {{15, 0x7FFF}, {16, 0xFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    winsimSetDisplay(c.bits, 0);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 16, nullptr);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(SetPixel(memory, 0, 0, 0xFFFFFF), 0xFFFFFFUL);
    // Starts at zero so that a read that stores nothing cannot match.
    WORD pixel = 0;
    EXPECT_EQ(GetBitmapBits(bitmap, 2, &pixel), 2);
    EXPECT_EQ(pixel, c.expected);
    // The bitmap has to leave the DC before DeleteObject, which refuses a selected bitmap.
    EXPECT_EQ(SelectObject(memory, previous), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // Checked in each pass, so a leak is reported against the depth that caused it.
    EXPECT_EQ(winsimLiveObjects(nullptr), 0);
  }
}

// SetPixel answers with the colour the pixel holds, which differs from the
// one asked for where the format cannot hold it.
TEST_F(Machine, SetPixelReturnsTheColourStored) {
  winsimSetDisplay(16, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 1, 1, 16, nullptr);
  SelectObject(memory, bitmap);
  // The answer is the stored 5-6-5 value widened back to eight bits: 0x12 becomes 0x10 and 0x56
  // becomes 0x52.
  EXPECT_EQ(SetPixel(memory, 1, 0, RGB(0x12, 0x34, 0x56)), RGB(0x10, 0x34, 0x52));
  // The width is 4, so x = 4 is the first column outside.
  EXPECT_EQ(SetPixel(memory, 4, 0, RGB(1, 2, 3)), CLR_INVALID);  // outside the bitmap
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  WORD pixels[4] = {};
  EXPECT_EQ(GetBitmapBits(bitmap, sizeof(pixels), pixels), 8);
  // 2 << 11 | 13 << 5 | 10 gives 0x11AA.
  EXPECT_EQ(pixels[1], (0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3));
  EXPECT_EQ(pixels[0], 0);
  // The stock monochrome bitmap takes black or white.
  HGDIOBJ own = SelectObject(memory, SelectObject(memory, bitmap));
  // Selecting a bitmap that this DC already holds succeeds and returns the same bitmap.
  EXPECT_EQ(own, bitmap);
  HDC mono = CreateCompatibleDC(nullptr);
  // A DC with nothing selected into it still has a 1 x 1 bitmap to paint on, so this needs no
  // CreateBitmap.
  EXPECT_EQ(SetPixel(mono, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(mono, 0, 0, RGB(40, 40, 40)), RGB(0, 0, 0));
  DeleteDC(mono);
  // The bitmap is still selected here. DeleteDC lets go of it, which allows the DeleteObject that
  // follows.
  DeleteDC(memory);
  DeleteObject(bitmap);
}

TEST_F(Machine, CompatibleDcStartsWithTheStockMonochromeBitmap) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 8, nullptr);
  // The first selection hands back what the new DC held, the way to get at the stock bitmap.
  HGDIOBJ stock = SelectObject(memory, bitmap);
  ASSERT_NE(stock, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(stock, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmPlanes, 1);
  // Stock objects are not counted and survive DeleteObject.
  EXPECT_EQ(winsimLiveObjects("bitmap"), 1);
  EXPECT_TRUE(DeleteObject(stock));
  // Selecting it again proves that the handle outlived DeleteObject, and it frees bitmap for
  // deletion.
  EXPECT_EQ(SelectObject(memory, stock), bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

TEST_F(Machine, GetObjectDescribesDeviceBitmapsAndDibSections) {
  HBITMAP device = CreateBitmap(13, 3, 1, 4, nullptr);
  DibHeader h = dibHeader(13, -3, 8);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, h.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  BITMAP out{};
  // 24 is the size of BITMAP with 4-byte pointers: four LONGs, two WORDs and one pointer.
  ASSERT_EQ(GetObjectA(device, sizeof(out), &out), 24);
  // 13 pixels of 4 bits need 52 bits, so 7 bytes, rounded up to 8.
  EXPECT_EQ(out.bmWidthBytes, 8);  // device rows are WORD-aligned
  EXPECT_EQ(out.bmBits, nullptr);
  ASSERT_EQ(GetObjectA(dib, sizeof(out), &out), 24);
  EXPECT_EQ(out.bmWidth, 13);
  // The section was made with height -3; the sign gives the row order and is dropped here.
  EXPECT_EQ(out.bmHeight, 3);
  EXPECT_EQ(out.bmWidthBytes, 16);  // DIB rows are DWORD-aligned
  EXPECT_EQ(out.bmBitsPixel, 8);
  EXPECT_EQ(out.bmBits, bits);
  EXPECT_EQ(GetObjectA(dib, 23, &out), 0);  // too small a buffer
  // A null buffer asks for the size needed.
  EXPECT_EQ(GetObjectA(dib, 0, nullptr), 24);
  DeleteObject(device);
  DeleteObject(dib);
}

}  // namespace
