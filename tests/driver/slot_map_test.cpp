// The DeviceRecord after an open: every slot the driver writes, the slots it
// must leave alone, the mode slots and the chaining to the renderer level.
#include <cstring>

#include "colour/match.h"
#include "colour/palette.h"
#include "driver/device.h"
#include "image/convert.h"
#include "raster/raster_ops.h"
#include "raster/read_bitmap.h"
#include "raster/show.h"
#include "render/primitive_ops.h"
#include "render/transform.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

// A value no slot of the driver can hold.
template <typename T>
T hostsOwn() {
  // The marker is only compared, never called or dereferenced. The cast through uintptr_t lets one
  // value serve both data and function pointer slots.
  return reinterpret_cast<T>(static_cast<uintptr_t>(0x5A5A5A5Au));
}

// PrimitiveOperations alone decides which table slots belong to the driver. An entry added there
// moves its slot from the untouched check to the checks on installed operations.
bool isDrivenSlot(int slot) {
  for (const PrimitiveOperation& operation : PrimitiveOperations) {
    if (operation.slot == slot) return true;
  }
  return false;
}

// Marks everything the driver must never write.
void markHostSlots(DeviceRecord* record) {
  // Call this before the attach. Run later, it would overwrite what the driver has installed.
  record->reserved4 = 0x5A5A5A5A;
  record->reserved20 = 0x5A5A5A5A;
  record->reserved48 = hostsOwn<void*>();
  // The driven slots are marked too, so one that the driver fails to fill still shows the marker
  // when a test compares it with its operation.
  for (int i = 0; i < kPrimitiveTableSize; ++i) {
    record->plainPrimitives[i] = hostsOwn<PrimitiveFn>();
    record->depthPrimitives[i] = hostsOwn<PrimitiveFn>();
  }
}

void expectHostSlotsUntouched(const DeviceRecord& record) {
  EXPECT_EQ(record.reserved4, 0x5A5A5A5A);
  EXPECT_EQ(record.reserved20, 0x5A5A5A5A);
  EXPECT_EQ(record.reserved48, hostsOwn<void*>());
  for (int i = 0; i < kPrimitiveTableSize; ++i) {
    // Driven slots are skipped because their content depends on the test: the operation itself,
    // its plain form, or idlePrimitive after a refused open.
    if (isDrivenSlot(i)) continue;
    EXPECT_EQ(record.plainPrimitives[i], hostsOwn<PrimitiveFn>()) << i;
    EXPECT_EQ(record.depthPrimitives[i], hostsOwn<PrimitiveFn>()) << i;
  }
}

using SlotMapTest = DriverTest;

TEST_F(SlotMapTest, EverySlotAfterAnOpenWithDepthBuffering) {
  TestHost host;
  // Marked before the attach, so everything that attach and open write lands on top of the
  // markers.
  markHostSlots(host.device());
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  const DeviceRecord& r = *host.device();
  const DriverState& s = driverState;

  EXPECT_EQ(r.depth, 8);
  EXPECT_EQ(r.levelCount, 32);
  EXPECT_EQ(r.textureWidth, 128);
  EXPECT_EQ(r.textureHeight, 128);
  EXPECT_EQ(r.rasterCreate, rasterCreateDibSection);
  EXPECT_EQ(r.rasterDestroy, rasterDestroyDibSection);
  EXPECT_EQ(r.renderBegin, deviceRenderBegin);
  // The device puts its own function in the slot and keeps the one it replaced in driverState. The
  // query and control slots below are chained the same way.
  EXPECT_EQ(s.previousRenderBegin, rendererRenderBegin);
  EXPECT_EQ(r.fillRect, fillRect);
  EXPECT_EQ(r.copyRect, copyRect);
  EXPECT_EQ(r.clearDepthRect, clearDepthRect);
  // This copy lets control 7 restore the clear after depth has been switched off.
  EXPECT_EQ(s.savedClearDepthRect, clearDepthRect);
  EXPECT_EQ(r.convertImage, convertImage);
  EXPECT_EQ(r.readBitmap, readBitmap);
  EXPECT_EQ(r.copyRasterToImage, copyRasterToImage);
  for (const PrimitiveOperation& operation : PrimitiveOperations) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(r.plainPrimitives[operation.slot], operation.plain);
    EXPECT_EQ(r.depthPrimitives[operation.slot], operation.depth);
  }
  // These two slots are checked by calling them: each must be non-null and return, the first even
  // with a null argument.
  ASSERT_NE(r.slot576, nullptr);
  r.slot576(nullptr);
  EXPECT_EQ(r.rasterShow, rasterShowDibSection);
  ASSERT_NE(r.slot584, nullptr);
  r.slot584();
  EXPECT_EQ(r.colourToPixel, colourToPixel);
  EXPECT_EQ(r.pixelToColour, pixelToColour);
  EXPECT_EQ(r.shiftAddPixel, shiftAddPixel);
  EXPECT_EQ(r.deviceQuery, deviceQuery);
  EXPECT_EQ(s.previousQuery, rendererQuery);
  EXPECT_EQ(r.deviceControl, deviceControl);
  EXPECT_EQ(s.previousControl, rendererControl);
  EXPECT_EQ(r.releaseBlock, releaseBlock);
  EXPECT_EQ(r.setPaletteEntries, setPaletteEntries);
  EXPECT_EQ(r.getPaletteEntries, getPaletteEntries);
  EXPECT_EQ(r.paletteChanged, paletteChangedDibSection);
  EXPECT_EQ(r.matchColour, matchColour);
  // A successful open empties the open slot and fills the close slot. After a refused open it is
  // the other way round.
  EXPECT_EQ(r.deviceOpen, nullptr);
  EXPECT_EQ(r.deviceProbe, deviceProbe);
  EXPECT_EQ(r.deviceClose, deviceClose);
  EXPECT_EQ(r.transformVertices, transformVertices);
  expectHostSlotsUntouched(r);
}

TEST_F(SlotMapTest, WithoutDepthBufferingBothTablesHoldThePlainOperations) {
  {
    TestHost host;
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
    // Turned off on a device that goes out of scope at the end of this block; only driverState
    // carries the setting on to the next host.
    ASSERT_EQ(host.control(7, 0), 1);
  }
  // The switch outlives the device: the next open installs without depth.
  TestHost host;
  markHostSlots(host.device());
  // Opened as WinG, so the setting is also shown to hold across a change of output mode.
  ASSERT_EQ(host.attachAndOpen("MSWindowsWinG"), 1);
  const DeviceRecord& r = *host.device();
  EXPECT_EQ(driverState.zBufferEnabled, 0);
  for (const PrimitiveOperation& operation : PrimitiveOperations) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(r.plainPrimitives[operation.slot], operation.plain);
    EXPECT_EQ(r.depthPrimitives[operation.slot], operation.plain);
  }
  EXPECT_EQ(r.clearDepthRect, idleDepthClear);
  // The real clear is saved even though the slot holds the idle one; otherwise switching depth on
  // later would have nothing to install.
  EXPECT_EQ(driverState.savedClearDepthRect, clearDepthRect);
  expectHostSlotsUntouched(r);
}

// One way to open the device, the output mode it must lead to, and the four functions that mode
// puts in the record.
struct ModeCase {
  const char* name;
  DWORD version;
  const char* device;
  std::vector<OpenOption> options;
  int32_t mode;
  RasterCreateFn create;
  RasterDestroyFn destroy;
  RasterShowFn show;
  PaletteChangedFn changed;
};

TEST_F(SlotMapTest, TheOutputModeChoosesTheFourModeSlots) {
  // In the first row option 1000 set to 0 leads to mode 1. The other two share the version and
  // have no options, so the device name alone separates mode 2 from mode 3.
  const ModeCase cases[] = {
      {"memory DIB",
       kWindowsNt4,
       "MSWindows",
       {{1000, 0}},
       1,
       rasterCreateMemoryDib,
       rasterDestroyMemoryDib,
       rasterShowMemoryDib,
       paletteChangedMemoryDib},
      {"DIB section",
       kWindows95,
       "MSWindows",
       {},
       2,
       rasterCreateDibSection,
       rasterDestroyDibSection,
       rasterShowDibSection,
       paletteChangedDibSection},
      {"WinG",
       kWindows95,
       "MSWindowsWinG",
       {},
       3,
       rasterCreateWinG,
       rasterDestroyWinG,
       rasterShowWinG,
       paletteChangedWinG},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Version and options must be in place before the open, which picks the mode from them.
    winsimSetVersion(c.version);
    TestHost host;
    host.options() = c.options;
    ASSERT_EQ(host.attachAndOpen(c.device), 1);
    EXPECT_EQ(driverState.outputMode, c.mode);
    EXPECT_EQ(host.device()->rasterCreate, c.create);
    EXPECT_EQ(host.device()->rasterDestroy, c.destroy);
    EXPECT_EQ(host.device()->rasterShow, c.show);
    EXPECT_EQ(host.device()->paletteChanged, c.changed);
  }
}

TEST_F(SlotMapTest, ARefusedRasterDepthLeavesTheDeviceLevelInPlaceAndTheOpenSlotSet) {
  // A 16-bit display without a palette gives a raster depth of 16, which the open refuses after
  // the device level has been installed.
  winsimSetDisplay(16, 0);
  TestHost host;
  markHostSlots(host.device());
  ASSERT_TRUE(host.attach("MSWindows"));
  EXPECT_EQ(host.open(), 0);
  const DeviceRecord& r = *host.device();
  EXPECT_EQ(driverState.rasterDepth, 16);
  EXPECT_EQ(r.depth, 16);
  EXPECT_EQ(r.rasterCreate, rasterCreateDibSection);
  EXPECT_EQ(r.rasterShow, rasterShowDibSection);
  EXPECT_EQ(r.deviceQuery, deviceQuery);
  EXPECT_EQ(driverState.previousQuery, rendererQuery);
  EXPECT_EQ(r.renderBegin, deviceRenderBegin);
  EXPECT_EQ(r.clearDepthRect, clearDepthRect);
  EXPECT_EQ(r.deviceOpen, deviceOpenGdi);
  // The close slot is still null, since it is filled only by an open that succeeds.
  EXPECT_EQ(r.deviceClose, nullptr);
  // The renderer level's placeholders stay in the 14 driven slots.
  for (const PrimitiveOperation& operation : PrimitiveOperations) {
    // The markers set before the attach are gone from these slots, so the placeholders were
    // written even though the open failed.
    EXPECT_EQ(r.plainPrimitives[operation.slot], idlePrimitive);
    EXPECT_EQ(r.depthPrimitives[operation.slot], idlePrimitive);
  }
  expectHostSlotsUntouched(r);
}

TEST_F(SlotMapTest, QueriesAndControlsTheDeviceDoesNotOwnReachTheRendererLevel) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  struct QueryCase {
    int32_t code;
    int32_t expected;
  };
  // Renderer-level answers at depth 8.
  const QueryCase cases[] = {{1, 8}, {2, 1}, {10, 255}, {11, 32}};
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.code);
    // The two start values differ on purpose: if neither call wrote anything, -1 and -2 would fail
    // the comparison below.
    int32_t chained = -1;
    int32_t direct = -2;
    const int32_t chainedResult = host.query(c.code, &chained);
    // Calls the renderer level directly with the same code, so the chained path must give the same
    // result and the same value.
    EXPECT_EQ(chainedResult, rendererQuery(c.code, &direct, 4));
    EXPECT_EQ(chainedResult, 1);
    EXPECT_EQ(chained, direct);
    EXPECT_EQ(chained, c.expected);
  }
  // A code that neither level knows must return 0 and leave the caller's variable alone.
  int32_t unknown = 77;
  EXPECT_EQ(host.query(999, &unknown), 0);
  EXPECT_EQ(unknown, 77);

  // Control 13 reads whether an entry is matchable: entry 10 is, entry 0 is not.
  int32_t matchable = -1;
  EXPECT_EQ(host.control(13, 10, &matchable, 4), 1);
  EXPECT_EQ(matchable, 1);
  // Entry 0 comes second, so `matchable` has to be overwritten from 1 to 0; a call that wrote
  // nothing would be noticed.
  EXPECT_EQ(host.control(13, 0, &matchable, 4), 1);
  EXPECT_EQ(matchable, 0);
  EXPECT_EQ(host.control(999, 0, &matchable, 4), 0);
}

}  // namespace
