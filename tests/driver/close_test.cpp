// Closing releases everything; repeated and failed opens leak nothing.
#include <cstring>

#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

using CloseTest = DriverTest;

void expectNothingHeld() {
  const DriverState& s = driverState;
  EXPECT_EQ(s.expTableBlock, nullptr);
  EXPECT_EQ(s.ExpTable, nullptr);
  EXPECT_EQ(s.reciprocalTable, nullptr);
  EXPECT_EQ(s.shadeTable, nullptr);
  EXPECT_EQ(s.shadeTableBlock, nullptr);
  EXPECT_EQ(s.textureShadeTable, nullptr);
  EXPECT_EQ(s.textureShadeTableBlock, nullptr);
  EXPECT_EQ(s.zBuffer, nullptr);
  EXPECT_EQ(s.zBufferPitch, 0);
  EXPECT_EQ(s.zBufferRows, 0);
  EXPECT_EQ(s.matchTree, nullptr);
  EXPECT_EQ(s.paletteHandle, nullptr);
}

struct CloseCase {
  const char* name;
  DWORD version;
  int bits;
  int palette;
  const char* device;
  std::vector<OpenOption> options;
  int32_t mode;
};

TEST_F(CloseTest, CloseReleasesEverythingAndLeavesTheSlots) {
  const CloseCase cases[] = {
      {"DIB section with palette", kWindowsNt4, 8, 1, "MSWindows", {}, 2},
      {"memory DIB on 15 bits", kWindowsNt4, 15, 0, "MSWindows", {{1000, 0}}, 1},
      {"WinG", kWindows95, 8, 1, "MSWindowsWinG", {}, 3},
      {"Win32s WinG", kWin32s, 32, 0, "MSWindows", {}, 3},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    winsimReset();
    winsimSetVersion(c.version);
    winsimSetDisplay(c.bits, c.palette);
    const int blocks = heapLiveBlocks();
    TestHost host;
    host.options() = c.options;
    ASSERT_EQ(host.attachAndOpen(c.device), 1);
    EXPECT_EQ(driverState.outputMode, c.mode);
    // A ZBuffer, as the first raster would make it.
    host.addRasterRecordOnly(64, 32);
    ASSERT_EQ(host.control(7, 0), 1);
    ASSERT_EQ(host.control(7, 1), 1);
    ASSERT_NE(driverState.zBuffer, nullptr);
    EXPECT_GT(heapLiveBlocks(), blocks);
    if (c.palette || c.mode == 3) {
      EXPECT_GT(winsimLiveObjects(nullptr), 0);
    }

    DeviceRecord before;
    std::memcpy(&before, host.device(), sizeof before);
    EXPECT_EQ(host.device()->deviceClose(0), 0);
    EXPECT_EQ(std::memcmp(&before, host.device(), sizeof before), 0);
    expectNothingHeld();
    EXPECT_EQ(driverState.WinGLibrary, nullptr);
    EXPECT_EQ(heapLiveBlocks(), blocks);
    EXPECT_EQ(winsimLiveObjects(nullptr), 0);
    host.close();
  }
}

TEST_F(CloseTest, RastersMadeThroughTheSlotsAreGoneAfterDestroyAndClose) {
  for (const char* device : {"MSWindows", "MSWindowsWinG"}) {
    SCOPED_TRACE(device);
    winsimReset();
    {
      TestHost host;
      ASSERT_EQ(host.attachAndOpen(device), 1);
      HostRaster* small = host.createRaster(40, 30);
      ASSERT_NE(small, nullptr);
      HostRaster* wide = host.createRaster(90, 10);
      ASSERT_NE(wide, nullptr);
      EXPECT_EQ(host.context()->firstRaster, &wide->raster);
      EXPECT_EQ(wide->raster.next, &small->raster);
      // One ZBuffer covers both.
      EXPECT_EQ(driverState.zBufferPitch, 4 * 90);
      EXPECT_EQ(driverState.zBufferRows, 30);
      host.destroyRaster(small);
      EXPECT_EQ(host.context()->firstRaster, &wide->raster);
      EXPECT_EQ(wide->raster.next, nullptr);
      // The host destroys the rest before it closes.
    }
    EXPECT_EQ(heapLiveBlocks(), baselineBlocks_);
    EXPECT_EQ(winsimLiveObjects(nullptr), 0);
  }
}

TEST_F(CloseTest, RepeatedOpensReplaceTheTablesWithoutLeaking) {
  winsimSetVersion(kWindows95);
  TestHost first;
  ASSERT_EQ(first.attachAndOpen("MSWindowsWinG"), 1);
  const int blocksOpen = heapLiveBlocks();
  const int objectsOpen = winsimLiveObjects(nullptr);
  // Again on the same record, and on a second host, without closing.
  ASSERT_EQ(first.attachAndOpen("MSWindowsWinG"), 1);
  EXPECT_EQ(heapLiveBlocks(), blocksOpen);
  EXPECT_EQ(winsimLiveObjects(nullptr), objectsOpen);
  {
    TestHost second;
    ASSERT_EQ(second.attachAndOpen("MSWindowsWinG"), 1);
    EXPECT_EQ(heapLiveBlocks(), blocksOpen);
    EXPECT_EQ(winsimLiveObjects(nullptr), objectsOpen);
    EXPECT_EQ(winsimLiveObjects("palette"), 1);
    EXPECT_EQ(winsimLiveObjects("library"), 1);
    second.close();
  }
  EXPECT_EQ(heapLiveBlocks(), baselineBlocks_);
  EXPECT_EQ(winsimLiveObjects(nullptr), 0);
}

// A failed open leaves the host no close: it releases what it built before
// it returns, all but the logical palette once the device-level slots that
// use it are in the record. The next open releases that too.
TEST_F(CloseTest, AFailedOpenReleasesAllButThePaletteItsSlotsUse) {
  struct Case {
    const char* name;
    int bits;
    std::vector<OpenOption> options;
    int palettes;  // left by the failed open
  };
  // Past the renderer open (tables held) but refused at the end.
  const Case cases[] = {
      {"16-bit rasters", 16, {}, 0},
      {"16-bit rasters on a palette display", 8, {{1004, 16}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winsimReset();
    winsimSetDisplay(c.bits, c.bits == 8 ? 1 : 0);
    const int blocks = heapLiveBlocks();
    TestHost host;
    host.options() = c.options;
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 0);
    EXPECT_EQ(host.device()->deviceClose, nullptr);
    EXPECT_EQ(heapLiveBlocks(), blocks);
    EXPECT_EQ(winsimLiveObjects(nullptr), c.palettes);
    EXPECT_EQ(winsimLiveObjects("palette"), c.palettes);
    EXPECT_EQ(driverState.paletteHandle != nullptr, c.palettes == 1);
    driverState.requestedDepth = 0;
    winsimSetDisplay(8, 1);
    host.options().clear();
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
    host.close();
    EXPECT_EQ(heapLiveBlocks(), blocks);
    EXPECT_EQ(winsimLiveObjects(nullptr), 0);
  }
}

// An open that fails at any allocation or at its logical palette leaves
// nothing at all: the record holds no slot that could use what it built.
TEST_F(CloseTest, AnOpenFailingBeforeItsDeviceSlotsLeavesNothing) {
  for (const char* device : {"MSWindows", "MSWindowsWinG"}) {
    int failures = 0;
    for (int n = 1; n <= 10; ++n) {
      SCOPED_TRACE(::testing::Message() << device << ", allocation " << n << " fails");
      TestHost host;
      ASSERT_TRUE(host.attach(device));
      heapFailAt(n);
      const int32_t result = host.open();
      heapFailAt(0);
      if (result == 1) {
        host.close();
        continue;
      }
      ++failures;
      EXPECT_EQ(heapLiveBlocks(), baselineBlocks_);
      EXPECT_EQ(winsimLiveObjects(nullptr), baselineObjects_);
      expectNothingHeld();
    }
    // ExpTable, ReciprocalTable, both shade blocks, the LOGPALETTE.
    EXPECT_GE(failures, 5);
    SCOPED_TRACE(::testing::Message() << device << ", CreatePalette fails");
    TestHost host;
    ASSERT_TRUE(host.attach(device));
    winsimFailCall("CreatePalette", 1);
    EXPECT_EQ(host.open(), 0);
    EXPECT_EQ(heapLiveBlocks(), baselineBlocks_);
    EXPECT_EQ(winsimLiveObjects(nullptr), baselineObjects_);
    expectNothingHeld();
  }
}

}  // namespace
