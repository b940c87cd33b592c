// Our WinG, bound the way the driver binds it: by name from "wing32.dll".
#include <cstring>
#include <vector>

#include "platform/wing.h"
#include "tests/platform/machine_fixture.h"

namespace {

// The tests reach WinG only through function pointers looked up by name in the loaded library,
// then check bitmaps, colour tables, blits and logging against the simulated machine. SetUp loads
// the library and binds the pointers; they are good only until TearDown frees it. A Surface
// bundles a WinG DC with a selected bitmap whose colours follow from the index, and must be
// released before TearDown, which expects no live objects.
template <class F>
F bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
}

class WinG : public Machine {
 protected:
  void SetUp() override {
    // The reset comes first because it frees loaded libraries; run later, it would unload the
    // module just bound.
    Machine::SetUp();
    module_ = LoadLibraryA("wing32.dll");
    ASSERT_NE(module_, nullptr);
    createDC = bind<WinGCreateDCFn>(module_, "WinGCreateDC");
    recommend = bind<WinGRecommendDIBFormatFn>(module_, "WinGRecommendDIBFormat");
    createBitmap = bind<WinGCreateBitmapFn>(module_, "WinGCreateBitmap");
    getPointer = bind<WinGGetDIBPointerFn>(module_, "WinGGetDIBPointer");
    getTable = bind<WinGGetDIBColorTableFn>(module_, "WinGGetDIBColorTable");
    setTable = bind<WinGSetDIBColorTableFn>(module_, "WinGSetDIBColorTable");
    halftonePalette = bind<WinGCreateHalftonePaletteFn>(module_, "WinGCreateHalftonePalette");
    halftoneBrush = bind<WinGCreateHalftoneBrushFn>(module_, "WinGCreateHalftoneBrush");
    bitBlt = bind<WinGBitBltFn>(module_, "WinGBitBlt");
    stretchBlt = bind<WinGStretchBltFn>(module_, "WinGStretchBlt");
  }
  void TearDown() override {
    EXPECT_TRUE(FreeLibrary(module_));
    // The library counts as a live object, so it is freed before this check. The check in turn
    // must precede the base TearDown, whose reset would hide a leak by freeing it.
    EXPECT_EQ(winsimLiveObjects(nullptr), 0);
    Machine::TearDown();
  }

  // A WinG DC holding a width x height bitmap of the recommended orientation
  // with colour i = (i, 255 - i, 0).
  struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The stock bitmap that the DC held at first, needed to deselect ours before deletion.
    HGDIOBJ previous = nullptr;
    BYTE* bits = nullptr;
    DibHeader header{};
  };
  Surface makeSurface(int width, int height) {
    Surface s;
    s.dc = createDC();
    EXPECT_TRUE(recommend(s.header.info()));
    s.header.header.biWidth = width;
    // The recommended height is 1 or -1, so multiplying sets the size and keeps the orientation:
    // -1 * 4 gives -4, a top-down bitmap.
    s.header.header.biHeight *= height;
    for (int i = 0; i < 256; ++i) {
      // RGBQUAD lists blue, green, red, so this is red i and green 255 - i.
      s.header.colours[i] = RGBQUAD{0, static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
    }
    void* bits = nullptr;
    s.bitmap = createBitmap(s.dc, s.header.info(), &bits);
    s.bits = static_cast<BYTE*>(bits);
    s.previous = SelectObject(s.dc, s.bitmap);
    return s;
  }
  void release(const Surface& s) {
    // Put back first, because a bitmap that is still selected cannot be deleted.
    SelectObject(s.dc, s.previous);
    DeleteObject(s.bitmap);
    DeleteDC(s.dc);
  }

  HMODULE module_ = nullptr;
  WinGCreateDCFn createDC = nullptr;
  WinGRecommendDIBFormatFn recommend = nullptr;
  WinGCreateBitmapFn createBitmap = nullptr;
  WinGGetDIBPointerFn getPointer = nullptr;
  WinGGetDIBColorTableFn getTable = nullptr;
  WinGSetDIBColorTableFn setTable = nullptr;
  WinGCreateHalftonePaletteFn halftonePalette = nullptr;
  WinGCreateHalftoneBrushFn halftoneBrush = nullptr;
  WinGBitBltFn bitBlt = nullptr;
  WinGStretchBltFn stretchBlt = nullptr;
};

TEST_F(WinG, RecommendedFormatFollowsTheConfiguredOrientation) {
  for (int sign : {-1, 1}) {
    SCOPED_TRACE(sign);
    winsimSetWinGOrientation(sign);
    DibHeader h{};
    // Filled with junk, so each field checked below must have been written by the call and not
    // merely left at zero.
    std::memset(&h, 0x77, sizeof(h));
    ASSERT_TRUE(recommend(h.info()));
    EXPECT_EQ(h.header.biSize, 40u);
    EXPECT_EQ(h.header.biWidth, 1);
    EXPECT_EQ(h.header.biHeight, sign);
    EXPECT_EQ(h.header.biPlanes, 1);
    EXPECT_EQ(h.header.biBitCount, 8);
    EXPECT_EQ(h.header.biCompression, static_cast<DWORD>(BI_RGB));
  }
  EXPECT_FALSE(recommend(nullptr));
}

TEST_F(WinG, BitmapOrientationAndPointer) {
  for (int sign : {-1, 1}) {
    SCOPED_TRACE(sign);
    // Must precede makeSurface, which takes its orientation from the recommended format.
    winsimSetWinGOrientation(sign);
    Surface s = makeSurface(8, 4);
    ASSERT_NE(s.bitmap, nullptr);
    ASSERT_NE(s.bits, nullptr);
    DibHeader out{};
    EXPECT_EQ(getPointer(s.bitmap, out.info()), s.bits);
    // The header argument is optional; the pointer comes back either way.
    EXPECT_EQ(getPointer(s.bitmap, nullptr), s.bits);
    EXPECT_EQ(out.header.biWidth, 8);
    EXPECT_EQ(out.header.biHeight, 4 * sign);
    EXPECT_EQ(out.header.biBitCount, 8);
    // Index 7 in the first stored row: the top row of a top-down bitmap,
    // the bottom row of a bottom-up one.
    s.bits[0] = 7;
    HWND window = winsimCreateWindow(8, 4);
    HDC windowDc = GetDC(window);
    // A true-colour display lets the window show the bitmap's own table colours, with no system
    // palette to limit them.
    winsimSetDisplay(24, 0);
    ASSERT_TRUE(bitBlt(windowDc, 0, 0, 8, 4, s.dc, 0, 0));
    // With four rows, the first stored row appears at 0 when top-down and at 3 when bottom-up. It
    // shows index 7 as (7, 248, 0), and the opposite row shows index 0 as (0, 255, 0).
    int row = sign < 0 ? 0 : 3;
    EXPECT_EQ(winsimWindowPixel(window, 0, row), rgb(7, 248, 0));
    EXPECT_EQ(winsimWindowPixel(window, 0, 3 - row), rgb(0, 255, 0));
    ReleaseDC(window, windowDc);
    winsimDestroyWindow(window);
    // Back to the palette display, so the second orientation starts from the same state.
    winsimSetDisplay(8, 1);
    release(s);
  }
}

TEST_F(WinG, ColourTablesOfTheSelectedBitmap) {
  Surface s = makeSurface(4, 4);
  RGBQUAD read[2] = {};
  EXPECT_EQ(getTable(s.dc, 10, 2, read), 2u);
  EXPECT_EQ(read[0].rgbRed, 10);
  // read[1] is entry 11, whose green is 255 - 11 = 244.
  EXPECT_EQ(read[1].rgbGreen, 244);
  const RGBQUAD colours[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  EXPECT_EQ(setTable(s.dc, 254, 2, colours), 2u);
  // Only entry 255 remains from that start, so four are cut to one, within the two that read can
  // hold. Its red is 6, the third field of the RGBQUAD set above.
  EXPECT_EQ(getTable(s.dc, 255, 4, read), 1u);
  EXPECT_EQ(read[0].rgbRed, 6);
  EXPECT_EQ(getTable(s.dc, 256, 1, read), 0u);
  release(s);
  // A DC without a WinG bitmap has no table.
  HDC dc = createDC();
  EXPECT_EQ(getTable(dc, 0, 1, read), 0u);
  DeleteDC(dc);
}

TEST_F(WinG, StretchBltDoublesIntoAWindow) {
  winsimSetDisplay(32, 0);
  Surface s = makeSurface(4, 4);
  s.bits[0] = 50;
  s.bits[1] = 60;
  HWND window = winsimCreateWindow(8, 8);
  HDC windowDc = GetDC(window);
  // Each source pixel becomes a 2 x 2 block: index 50 covers columns 0 and 1 of the top two rows,
  // and index 60 covers columns 2 and 3. Both land at the top, so the orientation after a reset is
  // top-down.
  ASSERT_TRUE(stretchBlt(windowDc, 0, 0, 8, 8, s.dc, 0, 0, 4, 4));
  EXPECT_EQ(winsimWindowPixel(window, 1, 1), rgb(50, 205, 0));
  EXPECT_EQ(winsimWindowPixel(window, 2, 0), rgb(60, 195, 0));
  // A null source DC is refused.
  EXPECT_FALSE(bitBlt(windowDc, 0, 0, 4, 4, nullptr, 0, 0));
  ReleaseDC(window, windowDc);
  winsimDestroyWindow(window);
  release(s);
}

TEST_F(WinG, CreateBitmapWantsEightBits) {
  HDC dc = createDC();
  DibHeader h = dibHeader(4, 4, 16);
  // Starts non-null, so the check below proves that a failed call clears the caller's pointer.
  void* bits = &h;
  EXPECT_EQ(createBitmap(dc, h.info(), &bits), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(createBitmap(dc, nullptr, nullptr), nullptr);
  // The depth is the only change, so it alone was the reason for the first refusal.
  h.header.biBitCount = 8;
  HBITMAP bitmap = createBitmap(dc, h.info(), nullptr);  // no pointer wanted
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(WinG, HalftoneObjectsAreCountedAndDeleted) {
  HPALETTE palette = halftonePalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
  PALETTEENTRY entry{};
  GetPaletteEntries(palette, 255, 1, &entry);
  EXPECT_EQ(entry.peRed, 255);
  HDC dc = createDC();
  HANDLE brush = halftoneBrush(dc, RGB(1, 2, 3), 0);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(winsimLiveObjects("palette"), 1);
  // The brush is counted under its own kind and, like the palette, is deleted with DeleteObject.
  EXPECT_EQ(winsimLiveObjects("brush"), 1);
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_TRUE(DeleteObject(brush));
  DeleteDC(dc);
}

TEST_F(WinG, CallsAreLoggedUnderTheirWinGNames) {
  // Removes the LoadLibraryA and GetProcAddress lines that SetUp produced.
  winsimClearCallLog();
  HDC dc = createDC();
  DibHeader h{};
  // Fills in the size, planes and depth; the lines below replace the dimensions, including the
  // recommended sign of the height.
  recommend(h.info());
  h.header.biWidth = 16;
  h.header.biHeight = -8;
  h.header.biClrUsed = 256;
  HBITMAP bitmap = createBitmap(dc, h.info(), nullptr);
  // Creating a window is not logged, but it does give the window the name WND1 that GetDC shows.
  HWND window = winsimCreateWindow(4, 4);
  HDC windowDc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, bitmap);
  bitBlt(windowDc, 1, 2, 3, 4, dc, 5, 6);
  const std::vector<std::string> expected = {
      "WinGCreateDC() -> DC1",
      "WinGRecommendDIBFormat(pFormat=ptr) -> 1",
      "WinGCreateBitmap(WinGDC=DC1, biWidth=16, biHeight=-8, biBitCount=8, biClrUsed=256, "
      "ppBits=NULL) -> BMP1",
      "GetDC(hWnd=WND1) -> DC2",
      "SelectObject(hdc=DC1, h=BMP1) -> BMP0",
      "WinGBitBlt(hdcDest=DC2, nXOriginDest=1, nYOriginDest=2, nWidthDest=3, nHeightDest=4, "
      "hdcSrc=DC1, nXOriginSrc=5, nYOriginSrc=6) -> 1",
  };
  EXPECT_EQ(logLines(), expected);
  // Faults are planted under the exported WinG name, the same one that the log uses.
  winsimFailCall("WinGCreateDC", 1);
  EXPECT_EQ(createDC(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(window, windowDc);
  winsimDestroyWindow(window);
}

}  // namespace
