// The 15-or-16 test and the logical palette.
#include "driver/display.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

using DepthTest = DriverTest;

// Covers two parts of display setup: depth15or16, which tells 15-bit from 16-bit displays, and the
// logical palette an open creates. The simulated Windows layer sets the display, makes chosen
// calls fail and counts live objects, so answers and leaks are checked together. The probe tests
// also read its call log to see whether the depth test ran at all.
TEST_F(DepthTest, WhiteReadBackTellsFifteenFromSixteenBits) {
  for (int bits : {15, 16}) {
    SCOPED_TRACE(bits);
    winsimSetDisplay(bits, 0);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const int before = winsimLiveObjects(nullptr);
    EXPECT_EQ(depth15or16(screen), bits);
    EXPECT_EQ(winsimLiveObjects(nullptr), before);
    ReleaseDC(nullptr, screen);
  }
}

TEST_F(DepthTest, EveryFailureInTheTestAnswersSixteenAndLeavesNothing) {
  const char* const steps[] = {"CreateCompatibleDC", "CreateBitmap", "SelectObject", "SetPixel",
                               "GetBitmapBits"};
  // With a 15-bit display, an answer of 16 can only come from the failure.
  winsimSetDisplay(15, 0);
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // Counted with the screen DC already held, so the comparison covers only what the depth test
    // creates.
    const int before = winsimLiveObjects(nullptr);
    winsimFailCall(step, 1);
    EXPECT_EQ(depth15or16(screen), 16);
    EXPECT_EQ(winsimLiveObjects(nullptr), before);
    ReleaseDC(nullptr, screen);
  }
}

TEST_F(DepthTest, AFailedRestoreStillAnswersAndReleasesTheBitmap) {
  winsimSetDisplay(15, 0);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int before = winsimLiveObjects(nullptr);
  // The first SelectObject puts the bitmap in and the second restores the old one, so the answer
  // is still 15.
  winsimFailCall("SelectObject", 2);
  EXPECT_EQ(depth15or16(screen), 15);
  EXPECT_EQ(winsimLiveObjects(nullptr), before);
  ReleaseDC(nullptr, screen);
}

TEST_F(DepthTest, KeepingSixteenBitsOrARequestedDepthSkipsTheTest) {
  struct Case {
    const char* name;
    std::vector<OpenOption> options;
    bool tested;
    bool displayAsked;
  };
  const Case cases[] = {
      {"detect", {}, true, true},
      {"keep 16", {{1002, 1}}, false, true},
      {"keep 16 off", {{1002, 0}}, true, true},
      {"requested 8", {{1004, 8}}, false, false},
      {"requested 16", {{1004, 16}}, false, false},
  };
  winsimSetDisplay(15, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A probe starts from whatever is in DriverState, so an earlier case's options would otherwise
    // carry over.
    resetDecisionsToLoadValues();
    TestHost host;
    host.options() = c.options;
    ASSERT_TRUE(host.attach("MSWindows"));
    // Cleared after the attach, so the counts below belong to the probe alone.
    winsimClearCallLog();
    host.probe();
    EXPECT_EQ(countCalls("CreateBitmap") == 1, c.tested);
    EXPECT_EQ(countCalls("GetDeviceCaps") > 0, c.displayAsked);
    EXPECT_EQ(countCalls("GetDC"), c.displayAsked ? 1 : 0);
    EXPECT_EQ(countCalls("ReleaseDC"), countCalls("GetDC"));
  }
}

TEST_F(DepthTest, TheLogicalPaletteMarksOnlyTheDriversEntries) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  int32_t handleValue = 0;
  ASSERT_EQ(host.query(4, &handleValue), 1);
  auto palette =
      reinterpret_cast<HPALETTE>(static_cast<uintptr_t>(static_cast<uint32_t>(handleValue)));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette, driverState.paletteHandle);
  PALETTEENTRY entries[256];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    // Entries 0 to 9 and 246 to 255 carry no flag.
    EXPECT_EQ(entries[i].peFlags, (i >= 10 && i <= 245) ? PC_NOCOLLAPSE : 0);
    EXPECT_EQ(entries[i].peRed, driverState.PaletteRed[i]);
    EXPECT_EQ(entries[i].peGreen, driverState.PaletteGreen[i]);
    EXPECT_EQ(entries[i].peBlue, driverState.PaletteBlue[i]);
  }
  // The static entries are the display's own colours.
  EXPECT_EQ(entries[1].peRed, 128);
  EXPECT_EQ(entries[255].peRed, 255);
  EXPECT_EQ(entries[255].peGreen, 255);
  EXPECT_EQ(entries[255].peBlue, 255);
  EXPECT_EQ(winsimLiveObjects("palette"), 1);
}

TEST_F(DepthTest, NoLogicalPaletteWithoutAPaletteDisplay) {
  winsimSetDisplay(15, 0);
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  // A marker: the refused query must leave it as it was.
  int32_t value = 0x55;
  EXPECT_EQ(host.query(4, &value), 0);
  EXPECT_EQ(value, 0x55);
  EXPECT_EQ(driverState.paletteHandle, nullptr);
  EXPECT_EQ(winsimLiveObjects("palette"), 0);
  EXPECT_EQ(countCalls("CreatePalette"), 0);
}

}  // namespace
