// Raster storage in output mode 2: a DIB section selected into a memory DC.
#include <climits>

#include "tests/raster/raster_test_support.h"

namespace {

// Checks the layout, colours and cleanup of rasters whose pixels belong to a GDI bitmap. The
// fixture puts driverState into mode 2; a test then chooses the display before it creates a
// raster, because depth and colour table follow that state. One shared helper checks geometry and
// header, and the tests add what differs by display. The failure tests run on StorageFailureTest,
// which compares heap blocks and GDI objects with counts taken after set-up.
class DibSectionTest : public RasterTest {
 protected:
  void SetUp() override {
    // The base set-up replaces driverState as a whole, so it has to run before the mode is set.
    RasterTest::SetUp();
    driverState.outputMode = 2;
    fillDriverPalette();
  }
  void TearDown() override {
    // Deleted before the base tear-down, which resets driverState and would lose the handle.
    // True-colour tests leave it null.
    if (driverState.paletteHandle) DeleteObject(driverState.paletteHandle);
    RasterTest::TearDown();
  }
  void usePaletteDisplay() { driverState.paletteHandle = makeTestPalette(); }
  void useTrueColourDisplay(int32_t rasterDepth) {
    winsimSetDisplay(32, 0);
    driverState.paletteDevice = 0;
    driverState.displayDepth = 32;
    driverState.rasterDepth = rasterDepth;
    driverState.indexedRaster = rasterDepth <= 8;
  }
};

// w4 is the width already rounded up to a multiple of four: a raster 30 wide is passed as 32.
void expectDibSectionLayout(const LocalRaster& r, int32_t w4, int32_t height, int32_t depth) {
  const RasterBacking* backing = r.image.backing;
  ASSERT_NE(backing, nullptr);
  // Bytes in a row: 8 pixels at 16 bits give 8 * 16 / 8 = 16.
  const int32_t pitch = w4 * depth / 8;
  EXPECT_EQ(r.image.imageWidth, w4);
  EXPECT_EQ(r.image.imageHeight, height);
  EXPECT_EQ(r.image.imageDepth, depth);
  EXPECT_EQ(r.image.stride, -pitch);
  // Rows are stored bottom-up, so the top row is the last in memory. For 32 x 7 at 8 bits it
  // starts at bits + 192, and the stride of -32 steps back towards bits.
  EXPECT_EQ(r.image.pixels, backing->bits + (height - 1) * pitch);
  EXPECT_NE(backing->dc, nullptr);
  EXPECT_EQ(r.raster.deviceHandle, backing->dc);
  EXPECT_NE(backing->previousBitmap, nullptr);
  EXPECT_EQ(backing->stretchWidth, -1);
  EXPECT_EQ(backing->stretchHeight, -1);
  // Masking with both flags checks two things at once: the stale bit is set and the WinG bit is
  // clear. Other flags are ignored.
  EXPECT_EQ(r.image.imageFlags & (kImageRowTableStale | kImageBottomUpWinG), kImageRowTableStale);
  // The DIB section really is that bitmap, with those pixels.
  BITMAP object = {};
  ASSERT_EQ(GetObjectA(backing->bitmap, sizeof object, &object), static_cast<int>(sizeof object));
  EXPECT_EQ(object.bmWidth, w4);
  EXPECT_EQ(object.bmHeight, height);
  EXPECT_EQ(object.bmBitsPixel, depth);
  EXPECT_EQ(object.bmBits, backing->bits);

  const BITMAPINFOHEADER header = headerOf(r.image);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, w4);
  EXPECT_EQ(header.biHeight, height);
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, depth);
  // Unlike the packed DIB of mode 1, which stores its byte count here, the section's header has
  // zero.
  EXPECT_EQ(header.biSizeImage, 0u);
  EXPECT_EQ(header.biXPelsPerMeter, 1);
  EXPECT_EQ(header.biYPelsPerMeter, 1);
}

TEST_F(DibSectionTest, PaletteDisplayGetsPaletteIndicesAndSelectsThePalette) {
  usePaletteDisplay();
  LocalRaster r(30, 7);
  ASSERT_EQ(rasterCreateDibSection(&r.raster, 30, 7), 1);
  expectDibSectionLayout(r, 32, 7, 8);
  const BITMAPINFOHEADER header = headerOf(r.image);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(header.biClrUsed, 256u);
  EXPECT_EQ(header.biClrImportant, 256u);
  const uint8_t* table = colourTableOf(r.image);
  // With palette indices the entries are 16 bits wide, so they are read as halves, not as
  // RGBQUADs.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(tableHalf(table, i), i) << i;

  const auto selects = logLines("SelectPalette");
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_NE(selects[0].find("bForceBackground=1"), std::string::npos) << selects[0];
  EXPECT_EQ(logLines("RealizePalette").size(), 1u);
  const auto sections = logLines("CreateDIBSection");
  ASSERT_EQ(sections.size(), 1u);
  // iUsage=1 is DIB_PAL_COLORS: the table holds indices into the palette selected in the DC. That
  // is why exactly one select and one realize are expected above.
  EXPECT_NE(sections[0].find("iUsage=1"), std::string::npos) << sections[0];
  rasterDestroyDibSection(&r.raster);
}

TEST_F(DibSectionTest, TrueColourDisplayGetsTheDriverColoursAndShowsThem) {
  useTrueColourDisplay(8);
  LocalRaster r(16, 5);
  ASSERT_EQ(rasterCreateDibSection(&r.raster, 16, 5), 1);
  expectDibSectionLayout(r, 16, 5, 8);
  const uint8_t* table = colourTableOf(r.image);
  expectDriverColours(table);
  // Samples from both ends, outside the 10 to 245 range that expectDriverColours covers, must be
  // zero.
  for (int i : {0, 3, 9, 246, 251, 255}) EXPECT_EQ(tableWord(table, i), 0u) << i;
  EXPECT_TRUE(logLines("SelectPalette").empty());
  const auto sections = logLines("CreateDIBSection");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_NE(sections[0].find("iUsage=0"), std::string::npos) << sections[0];

  // Row 0 is the top of the picture, as the window shows it.
  beginTarget(r);
  std::memset(r.pixel(0, 0), 20, 16);
  for (int y = 1; y < 5; ++y) std::memset(r.pixel(0, y), 200, 16);
  const CornerColours shown = showThroughBitBlt(r.image.backing->dc, 16, 5);
  // Index 20 is red 20, green 235 and blue 20 ^ 0x5A = 78, so the window shows 0x0014EB4E. An
  // upside-down picture would give the colour of index 200 here.
  EXPECT_EQ(shown.top, driverColour(20));
  EXPECT_EQ(shown.bottom, driverColour(200));
  rasterDestroyDibSection(&r.raster);
}

TEST_F(DibSectionTest, SixteenBitRastersUseBitFields) {
  useTrueColourDisplay(16);
  LocalRaster r(5, 3);
  ASSERT_EQ(rasterCreateDibSection(&r.raster, 5, 3), 1);
  // Width 5 becomes 8 pixels, or 16 bytes a row; the fill at the end of the test covers those
  // padding pixels too.
  expectDibSectionLayout(r, 8, 3, 16);
  const BITMAPINFOHEADER header = headerOf(r.image);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  EXPECT_EQ(header.biClrUsed, 0u);
  EXPECT_EQ(header.biClrImportant, 0u);
  const uint8_t* masks = colourTableOf(r.image);
  // The three masks stand where a colour table would start: five bits of red, six of green, five
  // of blue.
  EXPECT_EQ(tableWord(masks, 0), 0xF800u);
  EXPECT_EQ(tableWord(masks, 1), 0x07E0u);
  EXPECT_EQ(tableWord(masks, 2), 0x001Fu);
  // Every 16-bit pixel of every row is inside the section.
  for (int y = 0; y < 3; ++y) std::memset(r.pixel(0, y, 2), 0xA5, 16);
  rasterDestroyDibSection(&r.raster);
}

using DibSectionFailureTest =
    StorageFailureTest<DibSectionTest, rasterCreateDibSection, rasterDestroyDibSection>;

TEST_F(DibSectionFailureTest, EachFailingCallUndoesTheCreation) {
  // Storage cannot exist without these three calls, so a failure must fail the creation. Palette
  // calls are tested separately because their failure is tolerated.
  expectEachFailingCallUndoesTheCreation(
      {"CreateCompatibleDC", "CreateDIBSection", "SelectObject"});
}

TEST_F(DibSectionFailureTest, EachFailingAllocationUndoesTheCreation) {
  expectEachFailingAllocationUndoesTheCreation();
}

TEST_F(DibSectionFailureTest, PaletteSelectionFailuresDoNotStopTheCreation) {
  for (const char* function : {"SelectPalette", "RealizePalette"}) {
    SCOPED_TRACE(function);
    LocalRaster r(20, 10);
    winsimFailCall(function, 1);
    ASSERT_EQ(rasterCreateDibSection(&r.raster, 20, 10), 1);
    rasterDestroyDibSection(&r.raster);
    // Passing false skips the checks on pixels, stride and handle, which keep their values after a
    // successful creation and a destroy.
    expectNothingLeft(r, false);
  }
}

TEST_F(DibSectionFailureTest, DestroyReleasesEveryObject) {
  LocalRaster r(640, 48);
  ASSERT_EQ(rasterCreateDibSection(&r.raster, 640, 48), 1);
  // The count must rise first; otherwise a creation that made no objects would also pass the check
  // after the destroy.
  EXPECT_GT(winsimLiveObjects(nullptr), objects_);
  // A bitmap still selected into its DC could not be deleted: selecting the
  // previous one back comes first.
  rasterDestroyDibSection(&r.raster);
  expectNothingLeft(r, false);
}

TEST_F(DibSectionFailureTest, UnsoundSizesFailBeforeAnyObject) {
  // Two negative sizes, a width that overflows when rounded up to four, and 65536 x 65536, whose
  // 2^32 bytes wrap to zero in 32 bits.
  const int32_t sizes[][2] = {{-8, 4}, {4, -1}, {INT32_MAX, 2}, {65536, 65536}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    winsimClearCallLog();
    LocalRaster r(size[0], size[1]);
    EXPECT_EQ(rasterCreateDibSection(&r.raster, size[0], size[1]), 0);
    expectNothingLeft(r);
    // The size has to be rejected before the first GDI call, not undone after it.
    EXPECT_TRUE(logLines("CreateCompatibleDC").empty());
  }
}

}  // namespace
