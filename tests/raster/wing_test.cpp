// Raster storage in output mode 3: a WinG bitmap in a WinG DC, oriented as
// WinG recommends unless option 1003 chose.
#include "driver/wing_binding.h"
#include "tests/raster/raster_test_support.h"

namespace {

// Creates and destroys WinG rasters against the simulated WinG and GDI, checking the image fields,
// row order, colour table and clean-up after failures. SetUp puts the shared driverState into mode
// 3 with a filled palette and binds WinG, so a test need only adjust that state before it calls
// rasterCreateWinG. The failure tests wrap this same fixture in StorageFailureTest and check that
// nothing is left behind.
class WinGTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    driverState.outputMode = 3;
    fillDriverPalette();
    // A fatal failure here makes the test framework skip the test body, though TearDown still
    // runs.
    ASSERT_EQ(bindWinG(), 1);
  }
  void TearDown() override {
    // A test that sets paletteHandle hands it over to the fixture and must not delete it itself.
    if (driverState.paletteHandle) DeleteObject(driverState.paletteHandle);
    unbindWinG();
    RasterTest::TearDown();
  }
  // The simulated display and the driver's record of it are separate, so both are set here. Call
  // this before creating a raster.
  void useTrueColourDisplay() {
    winsimSetDisplay(32, 0);
    driverState.paletteDevice = 0;
    driverState.displayDepth = 32;
  }
};

TEST_F(WinGTest, OrientationFollowsOptionElseRecommendation) {
  useTrueColourDisplay();
  struct Case {
    int32_t orientation, recommended;
    bool topDown;
  };
  // A nonzero option wins: {-1, 1} is top-down although WinG recommends 1. With option 0 the sign
  // of the recommendation decides, -1 giving top-down.
  const Case cases[] = {{0, -1, true},  {0, 1, false},  {-1, 1, true},
                        {1, -1, false}, {-1, -1, true}, {1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.orientation << ", WinG " << c.recommended);
    driverState.orientation = c.orientation;
    winsimSetWinGOrientation(c.recommended);
    winsimClearCallLog();
    LocalRaster r(13, 6);
    // The bottom-up bit starts as the opposite of the expected result, so creation must both set
    // and clear it.
    r.image.imageFlags = c.topDown ? kImageBottomUpWinG : 0;  // stale host value
    ASSERT_EQ(rasterCreateWinG(&r.raster, 13, 6), 1);
    const RasterBacking* backing = r.image.backing;
    ASSERT_NE(backing, nullptr);
    // DIB rows fill whole 32-bit words, so 13 one-byte pixels become 16, and the image reports the
    // padded width.
    EXPECT_EQ(r.image.imageWidth, 16);
    EXPECT_EQ(r.image.imageHeight, 6);
    EXPECT_EQ(r.image.imageDepth, 8);
    EXPECT_EQ(r.raster.deviceHandle, backing->dc);
    EXPECT_NE(backing->dc, nullptr);
    EXPECT_NE(backing->previousBitmap, nullptr);
    EXPECT_EQ(backing->stretchWidth, -1);
    if (c.topDown) {
      EXPECT_EQ(r.image.stride, 16);
      EXPECT_EQ(r.image.pixels, backing->bits);
      EXPECT_EQ(r.image.imageFlags, kImageRowTableStale);
    } else {
      EXPECT_EQ(r.image.stride, -16);
      // Row 0 is the last row in memory, 5 * 16 = 80 bytes in; five strides of -16 bring row 5
      // back to bits.
      EXPECT_EQ(r.image.pixels, backing->bits + 5 * 16);
      EXPECT_EQ(r.image.imageFlags, kImageRowTableStale | kImageBottomUpWinG);
    }
    // The bitmap asked of WinG.
    const auto creates = logLines("WinGCreateBitmap");
    ASSERT_EQ(creates.size(), 1u);
    // A negative biHeight is how a DIB header asks for top-down rows.
    const std::string format = c.topDown ? "biWidth=16, biHeight=-6, biBitCount=8, biClrUsed=256"
                                         : "biWidth=16, biHeight=6, biBitCount=8, biClrUsed=256";
    EXPECT_NE(creates[0].find(format), std::string::npos) << creates[0];

    // Row 0 is the top of the picture either way.
    beginTarget(r);
    // Only row 0 differs, so a flipped picture would show colour 30 at the bottom of the window.
    std::memset(r.pixel(0, 0), 30, 16);
    for (int y = 1; y < 6; ++y) std::memset(r.pixel(0, y), 100, 16);
    HWND window = winsimCreateWindow(16, 6);
    HDC windowDc = GetDC(window);
    EXPECT_TRUE(driverState.wing.bitBlt(windowDc, 0, 0, 16, 6, backing->dc, 0, 0));
    EXPECT_EQ(winsimWindowPixel(window, 0, 0), driverColour(30));
    EXPECT_EQ(winsimWindowPixel(window, 0, 5), driverColour(100));
    ReleaseDC(window, windowDc);
    winsimDestroyWindow(window);
    rasterDestroyWinG(&r.raster);
  }
}

TEST_F(WinGTest, ColourTableTakesTheLogicalPaletteThenTheDriverColours) {
  driverState.paletteHandle = makeTestPalette();
  LocalRaster r(8, 8);
  ASSERT_EQ(rasterCreateWinG(&r.raster, 8, 8), 1);
  const uint8_t* table = colourTableOf(r.image);
  // The indices sample both ends of the table, where the static colours lie. Bytes run blue,
  // green, red, reserved: entry 9 is 0x80, 9, 246, 0.
  for (int i : {0, 1, 9, 246, 250, 255}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[4 * i], 0x80);
    EXPECT_EQ(table[4 * i + 1], i);
    EXPECT_EQ(table[4 * i + 2], 255 - i);
    EXPECT_EQ(table[4 * i + 3], 0);
  }
  expectDriverColours(table);
  rasterDestroyWinG(&r.raster);
}

TEST_F(WinGTest, WithoutAPaletteTheStaticEntriesAreBlack) {
  useTrueColourDisplay();
  LocalRaster r(8, 8);
  ASSERT_EQ(rasterCreateWinG(&r.raster, 8, 8), 1);
  const uint8_t* table = colourTableOf(r.image);
  for (int i : {0, 4, 9, 246, 255}) EXPECT_EQ(tableWord(table, i), 0u) << i;
  expectDriverColours(table);
  // Black must come from skipping the palette read altogether, not from a read that returned
  // zeros.
  EXPECT_TRUE(logLines("GetPaletteEntries").empty());
  rasterDestroyWinG(&r.raster);
}

using WinGFailureTest = StorageFailureTest<WinGTest, rasterCreateWinG, rasterDestroyWinG>;

TEST_F(WinGFailureTest, EachFailingCallUndoesTheCreation) {
  // GetPaletteEntries is not listed because its failure does not stop creation, as the palette
  // test below shows.
  expectEachFailingCallUndoesTheCreation({"WinGCreateDC", "WinGRecommendDIBFormat",
                                          "WinGCreateBitmap", "WinGGetDIBPointer", "SelectObject"});
}

TEST_F(WinGFailureTest, EachFailingAllocationUndoesTheCreation) {
  expectEachFailingAllocationUndoesTheCreation();
}

TEST_F(WinGFailureTest, AFailedPaletteReadLeavesTheStaticEntriesBlack) {
  LocalRaster r(8, 8);
  winsimFailCall("GetPaletteEntries", 1);
  ASSERT_EQ(rasterCreateWinG(&r.raster, 8, 8), 1);
  const uint8_t* table = colourTableOf(r.image);
  for (int i : {0, 9, 246, 255}) EXPECT_EQ(tableWord(table, i), 0u) << i;
  expectDriverColours(table);
  rasterDestroyWinG(&r.raster);
  expectNothingLeft(r, false);
}

TEST_F(WinGFailureTest, WithoutABindingNothingIsCreated) {
  // TearDown unbinds again after this, so unbindWinG has to accept a second call.
  unbindWinG();
  driverState.wing = WinGEntryPoints();
  objects_ = winsimLiveObjects(nullptr);  // less the library
  LocalRaster r(8, 8);
  EXPECT_EQ(rasterCreateWinG(&r.raster, 8, 8), 0);
  expectNothingLeft(r);
}

}  // namespace
