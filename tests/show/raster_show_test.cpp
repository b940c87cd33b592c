// rasterShow in each output mode: which call copies the raster, with what
// destination and source, and what it returns.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "show_fixture.h"

namespace {

struct Destination {
  int32_t x, y, width, height;
};

// The argument names each mode's two calls are logged with.
struct BlitCall {
  const char* name;
  const char* dest;  // destination DC
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* source;  // source DC, or null for the DIB calls
  const char* sourceX;
  const char* sourceY;
  const char* sourceWidth;  // null when the call copies the destination size
  const char* sourceHeight;
};

const BlitCall kPlainCalls[] = {
    {"SetDIBitsToDevice", "hdc", "xDest", "yDest", "w", "h", nullptr, "xSrc", "ySrc", nullptr,
     nullptr},
    {"BitBlt", "hdc", "x", "y", "cx", "cy", "hdcSrc", "x1", "y1", nullptr, nullptr},
    {"WinGBitBlt", "hdcDest", "nXOriginDest", "nYOriginDest", "nWidthDest", "nHeightDest", "hdcSrc",
     "nXOriginSrc", "nYOriginSrc", nullptr, nullptr},
};
const BlitCall kStretchCalls[] = {
    {"StretchDIBits", "hdc", "xDest", "yDest", "DestWidth", "DestHeight", nullptr, "xSrc", "ySrc",
     "SrcWidth", "SrcHeight"},
    {"StretchBlt", "hdcDest", "xDest", "yDest", "wDest", "hDest", "hdcSrc", "xSrc", "ySrc", "wSrc",
     "hSrc"},
    {"WinGStretchBlt", "hdcDest", "nXOriginDest", "nYOriginDest", "nWidthDest", "nHeightDest",
     "hdcSrc", "nXOriginSrc", "nYOriginSrc", "nWidthSrc", "nHeightSrc"},
};

class RasterShowTest : public ShowFixture, public testing::TestWithParam<ShowMode> {
 protected:
  void TearDown() override { TearDownShow(); }

  void setStretch(HostRaster* raster, int32_t width, int32_t height) {
    StretchRequest request = {width, height, &raster->raster};
    ASSERT_EQ(host_->control(1000, 0, &request, sizeof request), 1);
  }

  // The show made exactly one copy: the expected call with these values;
  // `sourceY` is the raster row the source starts at as the call counts it.
  void expectCopy(int32_t result, bool stretched, Destination to, PixelRect from, int32_t sourceY) {
    const BlitCall& expected = (stretched ? kStretchCalls : kPlainCalls)[GetParam().mode - 1];
    const std::vector<LoggedCall> calls = blitCalls();
    ASSERT_EQ(calls.size(), 1u) << winsimCallLog();
    const LoggedCall& call = calls[0];
    ASSERT_EQ(call.name, expected.name) << winsimCallLog();
    EXPECT_EQ(call.text(expected.dest), windowDcName_);
    EXPECT_EQ(call.number(expected.x), to.x);
    EXPECT_EQ(call.number(expected.y), to.y);
    EXPECT_EQ(call.number(expected.width), to.width);
    EXPECT_EQ(call.number(expected.height), to.height);
    if (expected.source) {
      EXPECT_EQ(call.text(expected.source), rasterDcName_);
    }
    EXPECT_EQ(call.number(expected.sourceX), from.x);
    EXPECT_EQ(call.number(expected.sourceY), sourceY);
    if (expected.sourceWidth) {
      EXPECT_EQ(call.number(expected.sourceWidth), from.width);
      EXPECT_EQ(call.number(expected.sourceHeight), from.height);
    }
    EXPECT_EQ(result, call.resultNumber());
    EXPECT_NE(result, 0);
  }

  // Mode 1 counts source rows from the bottom of its bottom-up DIB.
  int32_t sourceRow(const HostRaster* raster, const PixelRect& rect) const {
    return GetParam().mode == 1 ? raster->image.imageHeight - rect.height - rect.y : rect.y;
  }
};

TEST_P(RasterShowTest, UnstretchedCopyLandsAtTheRasterWindowPosition) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(64, 32);
  ASSERT_NE(raster, nullptr);
  makeWindow(100, 80);
  raster->raster.windowX = 5;
  raster->raster.windowY = 6;
  const PixelRect rect = {3, 4, 20, 10};
  const int32_t result = show(raster, rect);
  expectCopy(result, false, {8, 10, 20, 10}, rect, sourceRow(raster, rect));
  if (GetParam().mode == 1) {
    // Every scan line of the DIB is handed over, from the first.
    const LoggedCall call = blitCalls()[0];
    EXPECT_EQ(call.number("StartScan"), 0);
    EXPECT_EQ(call.number("cLines"), 32);
    EXPECT_EQ(call.number("biWidth"), 64);
    EXPECT_EQ(call.number("biHeight"), 32);
  }
}

TEST_P(RasterShowTest, StretchedCopyScalesTheDestination) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(320, 200);
  ASSERT_NE(raster, nullptr);
  makeWindow(700, 450);
  raster->raster.windowX = 5;
  raster->raster.windowY = 7;
  setStretch(raster, 640, 400);
  const PixelRect rect = {10, 20, 100, 50};
  const int32_t result = show(raster, rect);
  expectCopy(result, true, {20 + 5, 40 + 7, 200, 100}, rect, sourceRow(raster, rect));
}

TEST_P(RasterShowTest, StretchesOnlyWhenBothSizesDifferFromTheRaster) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(32, 20);
  ASSERT_NE(raster, nullptr);
  makeWindow(100, 100);
  struct Case {
    int32_t width, height;
    bool stretched;
  } cases[] = {
      {-1, -1, false}, {32, 20, false}, {32, 40, false}, {64, 20, false},
      {64, -1, false}, {-1, 40, false}, {64, 40, true},  {16, 10, true},
  };
  const PixelRect rect = {0, 0, 8, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stretch " << c.width << " x " << c.height);
    setStretch(raster, c.width, c.height);
    show(raster, rect);
    const BlitCall& expected = (c.stretched ? kStretchCalls : kPlainCalls)[GetParam().mode - 1];
    const std::vector<LoggedCall> calls = blitCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, expected.name);
  }
}

TEST_P(RasterShowTest, RasterOfNoWidthOrHeightIsNeverStretched) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(32, 20);
  ASSERT_NE(raster, nullptr);
  makeWindow(100, 100);
  setStretch(raster, 64, 40);
  for (int32_t which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "width 0" : "height 0");
    raster->raster.width = which == 0 ? 0 : 32;
    raster->raster.height = which == 0 ? 20 : 0;
    show(raster, {0, 0, 8, 4});
    const std::vector<LoggedCall> calls = blitCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, kPlainCalls[GetParam().mode - 1].name);
  }
}

// Each destination value is stretch x value / raster size, the division last
// and truncating toward zero: ratios that are not whole numbers and negative
// values show where a scale taken first, or a quotient rounded down, differs.
TEST_P(RasterShowTest, StretchedDestinationDividesLastTruncatingTowardZero) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(64, 48);
  ASSERT_NE(raster, nullptr);
  makeWindow(200, 200);
  raster->raster.windowX = 2;
  raster->raster.windowY = 9;
  struct Case {
    int32_t stretchWidth, stretchHeight;
    PixelRect rect;
    Destination to;
  } cases[] = {
      // 100 x 3 / 64 = 4.69, 75 x 5 / 48 = 7.81, 100 x 21 / 64 = 32.8, 75 x 7 / 48 = 10.9
      {100, 75, {3, 5, 21, 7}, {4 + 2, 7 + 9, 32, 10}},
      // 75 x -5 / 48 = -7.81 goes to -7, not -8
      {100, 75, {-3, -5, 21, 7}, {-4 + 2, -7 + 9, 32, 10}},
      // a negative stretch size mirrors: -100 x 3 / 64 = -4.69
      {-100, 30, {3, 20, 10, 13}, {-4 + 2, 12 + 9, -15, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stretch " << c.stretchWidth << " x " << c.stretchHeight
                                    << ", rect " << c.rect.x << "," << c.rect.y);
    setStretch(raster, c.stretchWidth, c.stretchHeight);
    show(raster, c.rect);
    const BlitCall& expected = kStretchCalls[GetParam().mode - 1];
    const std::vector<LoggedCall> calls = blitCalls();
    ASSERT_EQ(calls.size(), 1u) << winsimCallLog();
    ASSERT_EQ(calls[0].name, expected.name);
    EXPECT_EQ(calls[0].number(expected.x), c.to.x);
    EXPECT_EQ(calls[0].number(expected.y), c.to.y);
    EXPECT_EQ(calls[0].number(expected.width), c.to.width);
    EXPECT_EQ(calls[0].number(expected.height), c.to.height);
  }
}

// Products of host values can exceed 32 bits: they are taken in 64 bits and
// the quotient's low 32 bits used, and the window offset added with wrap-around.
TEST_P(RasterShowTest, StretchArithmeticBeyondThirtyTwoBitsIsDefined) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(8, 8);
  ASSERT_NE(raster, nullptr);
  makeWindow(16, 16);
  setStretch(raster, 0x40000000, 0x40000000);
  raster->raster.windowX = 0x7FFFFFF0;
  raster->raster.windowY = 0;
  const PixelRect rect = {4, 4, 4, 4};
  const int32_t result = show(raster, rect);
  // 0x40000000 x 4 / 8 = 0x20000000; 0x20000000 + 0x7FFFFFF0 wraps.
  const BlitCall& expected = kStretchCalls[GetParam().mode - 1];
  const std::vector<LoggedCall> calls = blitCalls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].name, expected.name);
  EXPECT_EQ(calls[0].number(expected.x), static_cast<int32_t>(0x9FFFFFF0u));
  EXPECT_EQ(calls[0].number(expected.y), 0x20000000);
  EXPECT_EQ(calls[0].number(expected.width), 0x20000000);
  EXPECT_EQ(calls[0].number(expected.height), 0x20000000);
  EXPECT_EQ(result, calls[0].resultNumber());
}

TEST_P(RasterShowTest, EmptyRectangleDrawsNothing) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(16, 16);
  ASSERT_NE(raster, nullptr);
  makeWindow(16, 16);
  struct Case {
    int32_t width, height;
    int32_t firstNonPositive;
  } cases[] = {{0, 10, 0}, {10, 0, 0}, {-3, 5, -3}, {5, -2, -2}, {-1, -4, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const int32_t result = show(raster, {1, 1, c.width, c.height});
    if (GetParam().mode == 2) {
      // Mode 2 still finishes GDI's pending drawing and reports that.
      EXPECT_EQ(loggedCallNames(), std::vector<std::string>{"GdiFlush"});
      EXPECT_EQ(result, 1);
      winsimFailCall("GdiFlush", 1);
      EXPECT_EQ(show(raster, {1, 1, c.width, c.height}), 0);
    } else {
      EXPECT_EQ(winsimCallLog(), std::string());
      EXPECT_EQ(result, c.firstNonPositive);
    }
  }
}

TEST_P(RasterShowTest, FailedCopyReturnsZero) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(16, 16);
  ASSERT_NE(raster, nullptr);
  makeWindow(16, 16);
  SetLastError(0);
  winsimFailCall(kPlainCalls[GetParam().mode - 1].name, 1);
  // In mode 2 too: the last-error code that the failure leaves is not a result.
  EXPECT_EQ(show(raster, {0, 0, 8, 8}), 0);
  EXPECT_NE(GetLastError(), 0u);
  winsimFailCall(kStretchCalls[GetParam().mode - 1].name, 1);
  setStretch(raster, 32, 32);
  EXPECT_EQ(show(raster, {0, 0, 8, 8}), 0);
}

TEST_P(RasterShowTest, RasterWithHostPixelsIsRefusedWithoutTouchingMemory) {
  // A true-colour display: there the memory DIB's colour table is rewritten.
  openDevice(GetParam(), 24, false, {{1004, 8}});
  std::vector<uint8_t> pixels(16 * 16, 7);
  HostRaster* raster = host_->createRaster(16, 16, 0);
  ASSERT_NE(raster, nullptr);
  raster->image.pixels = pixels.data();
  raster->image.stride = 16;
  raster->image.imageWidth = 16;
  raster->image.imageHeight = 16;
  // A host value the driver never wrote: it must not be taken for a block.
  raster->raster.deviceHandle = reinterpret_cast<void*>(uintptr_t{0x10});
  makeWindow(16, 16);
  EXPECT_EQ(show(raster, {0, 0, 8, 8}), 0);
  EXPECT_EQ(blitCalls().size(), 0u) << winsimCallLog();
  host_->device()->paletteChanged(&raster->raster);
}

TEST_P(RasterShowTest, SelectsAndRealisesThePaletteOnEveryShow) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(16, 16);
  ASSERT_NE(raster, nullptr);
  makeWindow(16, 16);
  for (int32_t background : {0, 1, 0}) {
    SCOPED_TRACE(background);
    ASSERT_EQ(host_->control(1001, background), 1);
    show(raster, {0, 0, 4, 4});
    const std::vector<LoggedCall> calls = loggedCalls();
    ASSERT_EQ(calls.size(), 3u) << winsimCallLog();
    EXPECT_EQ(calls[0].name, "SelectPalette");
    EXPECT_EQ(calls[0].text("hdc"), windowDcName_);
    EXPECT_EQ(calls[0].text("hpal"), paletteName_);
    EXPECT_EQ(calls[0].number("bForceBackground"), background);
    EXPECT_EQ(calls[1].name, "RealizePalette");
    EXPECT_EQ(calls[1].text("hdc"), windowDcName_);
    EXPECT_EQ(calls[2].name, kPlainCalls[GetParam().mode - 1].name);
  }
  // A palette that cannot be selected is not realised; the copy still happens.
  winsimFailCall("SelectPalette", 1);
  show(raster, {0, 0, 4, 4});
  const std::vector<std::string> names = loggedCallNames();
  ASSERT_EQ(names.size(), 2u) << winsimCallLog();
  EXPECT_EQ(names[0], "SelectPalette");
  EXPECT_EQ(names[1], kPlainCalls[GetParam().mode - 1].name);
}

INSTANTIATE_TEST_SUITE_P(Modes, RasterShowTest, testing::ValuesIn(kShowModes), showModeName);

// --- details of one mode ------------------------------------------------------

class MemoryDibShowTest : public ShowFixture, public testing::Test {
 protected:
  void TearDown() override { TearDownShow(); }
};

TEST_F(MemoryDibShowTest, SourceRowCountsFromTheBottomForBothCalls) {
  openDevice(kShowModes[0]);
  HostRaster* raster = makeRaster(40, 100);
  ASSERT_NE(raster, nullptr);
  makeWindow(200, 200);
  show(raster, {0, 10, 40, 20});
  ASSERT_EQ(blitCalls().size(), 1u);
  EXPECT_EQ(blitCalls()[0].number("ySrc"), 70);
  StretchRequest request = {80, 200, &raster->raster};
  ASSERT_EQ(host_->control(1000, 0, &request, sizeof request), 1);
  show(raster, {0, 10, 40, 20});
  ASSERT_EQ(blitCalls().size(), 1u);
  EXPECT_EQ(blitCalls()[0].name, "StretchDIBits");
  EXPECT_EQ(blitCalls()[0].number("ySrc"), 70);
  // The whole raster: from row 0, every scan line.
  request = {-1, -1, &raster->raster};
  ASSERT_EQ(host_->control(1000, 0, &request, sizeof request), 1);
  show(raster, {0, 0, 40, 100});
  ASSERT_EQ(blitCalls().size(), 1u);
  EXPECT_EQ(blitCalls()[0].number("ySrc"), 0);
  EXPECT_EQ(blitCalls()[0].number("cLines"), 100);
}

TEST_F(MemoryDibShowTest, ColourUsageFollowsThePaletteDisplay) {
  struct Case {
    int displayBits;
    bool paletteDisplay;
    int32_t usage;
  } cases[] = {{8, true, DIB_PAL_COLORS}, {24, false, DIB_RGB_COLORS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayBits);
    // Option 1000 alone: the display is asked, so a true-colour one is no palette device.
    openDevice(kShowModes[0], c.displayBits, c.paletteDisplay);
    ASSERT_EQ(driverState.paletteDevice, c.paletteDisplay ? 1 : 0);
    HostRaster* raster = makeRaster(16, 16);
    ASSERT_NE(raster, nullptr);
    makeWindow(32, 32);
    show(raster, {0, 0, 16, 16});
    std::vector<std::string> names = loggedCallNames();
    EXPECT_EQ(names.front(), c.paletteDisplay ? "SelectPalette" : "SetDIBitsToDevice");
    ASSERT_EQ(blitCalls().size(), 1u);
    EXPECT_EQ(blitCalls()[0].number("ColorUse"), c.usage);
    StretchRequest request = {32, 32, &raster->raster};
    ASSERT_EQ(host_->control(1000, 0, &request, sizeof request), 1);
    show(raster, {0, 0, 16, 16});
    ASSERT_EQ(blitCalls().size(), 1u);
    EXPECT_EQ(blitCalls()[0].number("iUsage"), c.usage);
    TearDownShow();
  }
}

}  // namespace
