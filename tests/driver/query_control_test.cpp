// Device queries and controls: every code the device level owns, the size
// rules, and depth buffering switched by control 7.
#include <cstring>

#include "driver/device.h"
#include "render/primitive_ops.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

using QueryControlTest = DriverTest;

// Sentinel put in the out variable before a query. A refused query must leave it as it was, so
// finding it afterwards shows that nothing was written, not even a zero.
constexpr int32_t kUntouched = 0x0BADF00D;

// One query and its expected outcome. `value` counts only when `result` is nonzero; the 0 in a
// refused row is filler and is never compared.
struct QueryCase {
  int32_t code;
  int32_t size;
  int32_t result;
  int32_t value;  // when answered
};

// One device setup with the queries to run on it. `bits` and `palette` describe the simulated
// display, and `options` must reach the host before the open.
struct QueryConfig {
  const char* name;
  int bits;
  int palette;
  const char* device;
  std::vector<OpenOption> options;
  std::vector<QueryCase> cases;
};

// The size rule differs by code. Code 5 answers 256 for size 4 and also for size 100, but refuses
// 2. Code 16 takes -1, which codes 3 and 1002 refuse. A change that gives all codes one shared
// size check would break some of these rows.
TEST_F(QueryControlTest, EveryDeviceQueryCodeWithItsSizeRule) {
  const QueryConfig configs[] = {
      {"8-bit palette, DIB section",
       8,
       1,
       "MSWindows",
       {},
       {{3, 4, 1, 1},    {3, 3, 0, 0},     {3, -1, 0, 0},   {3, 0, 0, 0},    {5, 4, 1, 256},
        {5, 2, 0, 0},    {5, 100, 1, 256}, {6, 4, 1, 10},   {6, 3, 0, 0},    {7, 4, 1, 245},
        {7, -4, 0, 0},   {16, 4, 1, 1},    {16, -1, 1, 1},  {16, 3, 0, 0},   {16, 0, 0, 0},
        {1000, 4, 1, 0}, {1000, 3, 0, 0},  {1001, 4, 1, 0}, {1002, 4, 1, 0}, {1002, -1, 0, 0},
        {1003, 4, 1, 0}, {1003, 2, 0, 0}}},
      {"15 bits, memory DIB",
       15,
       0,
       "MSWindows",
       {{1000, 0}},
       {{3, 4, 1, 0},
        {4, 4, 0, 0},
        {5, 4, 1, 256},
        {1000, 4, 1, 1},
        {1001, 4, 1, 1},
        {1002, 4, 1, 0},
        {1003, 4, 0, 0}}},
      {"WinG", 8, 1, "MSWindowsWinG", {}, {{1000, 4, 1, 0}, {1001, 4, 1, 0}, {1002, 4, 1, 1}}},
  };
  winsimSetVersion(kWindows95);
  for (const QueryConfig& config : configs) {
    SCOPED_TRACE(config.name);
    // The display is set before the host opens because the open takes its depth from it. The host
    // lives inside the loop body, so each configuration starts with a new one.
    winsimSetDisplay(config.bits, config.palette);
    TestHost host;
    host.options() = config.options;
    ASSERT_EQ(host.attachAndOpen(config.device), 1);
    for (const QueryCase& c : config.cases) {
      SCOPED_TRACE(::testing::Message() << "code " << c.code << " size " << c.size);
      int32_t out = kUntouched;
      EXPECT_EQ(host.query(c.code, &out, c.size), c.result);
      // Row {5, 4, 1, 256} must leave 256 in `out`, while row {3, 3, 0, 0} must leave the
      // sentinel.
      EXPECT_EQ(out, c.result ? c.value : kUntouched);
    }
  }
}

// A query without somewhere to write is refused, whatever the size says,
// before and after the open.
TEST_F(QueryControlTest, QueriesWithANullOutAreRefused) {
  // Code 2 is answered by the renderer level, so the null check has to hold for chained codes as
  // well as for the device's own.
  const int32_t codes[] = {2, 3, 4, 5, 6, 7, 12, 16, 1000, 1001, 1002, 1003};
  TestHost host;
  ASSERT_TRUE(host.attach("MSWindows"));
  // The first pass queries a device that is only attached; the second opens the same host and
  // repeats every code and size.
  for (int opened = 0; opened < 2; ++opened) {
    if (opened) {
      ASSERT_EQ(host.open(), 1);
    }
    for (int32_t code : codes) {
      // Size -1 is included because code 16 accepts it when given an out pointer, so there the
      // refusal can only come from the null.
      for (int32_t size : {4, 8, -1}) {
        SCOPED_TRACE(::testing::Message()
                     << (opened ? "opened" : "attached") << ", code " << code << " size " << size);
        EXPECT_EQ(host.device()->deviceQuery(code, nullptr, size), 0);
      }
    }
  }
}

TEST_F(QueryControlTest, QueriesWithoutAnIndexedRasterAreRefused) {
  // The raster depth is 16 after this failed open, and the device level
  // still answers.
  winsimSetDisplay(16, 0);
  TestHost host;
  ASSERT_TRUE(host.attach("MSWindows"));
  ASSERT_EQ(host.open(), 0);
  // On an 8-bit raster these codes answer 256, 10 and 245. Here they must fail without writing.
  for (int32_t code : {5, 6, 7}) {
    SCOPED_TRACE(code);
    int32_t out = kUntouched;
    EXPECT_EQ(host.query(code, &out), 0);
    EXPECT_EQ(out, kUntouched);
  }
}

TEST_F(QueryControlTest, TheDeviceTypeAndThePaletteHandle) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  int32_t address = 0;
  ASSERT_EQ(host.query(12, &address), 1);
  // The query returns the address in a signed 32-bit value. Going through uint32_t first keeps a
  // wider uintptr_t from sign-extending it: 0x80000000 would otherwise become 0xFFFFFFFF80000000.
  EXPECT_STREQ(
      reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint32_t>(address))),
      "Windows");
  int32_t palette = 0;
  ASSERT_EQ(host.query(4, &palette), 1);
  EXPECT_EQ(static_cast<uintptr_t>(static_cast<uint32_t>(palette)),
            reinterpret_cast<uintptr_t>(driverState.paletteHandle));
  // Rules out the case where the comparison above passes because both sides are null.
  EXPECT_NE(palette, 0);
}

TEST_F(QueryControlTest, PaletteBackgroundOnlyOnAPaletteDevice) {
  {
    TestHost host;
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
    EXPECT_EQ(host.control(1001, 1), 1);
    int32_t out = 0;
    ASSERT_EQ(host.query(1003, &out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(driverState.paletteBackground, 1);
  }
  // The first host has gone out of scope by now, so the new display applies to a fresh open.
  winsimSetDisplay(15, 0);
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  EXPECT_EQ(host.control(1001, 1), 0);
  // The first device left this flag at 1, so the 0 also shows that it does not carry over into the
  // next open.
  EXPECT_EQ(driverState.paletteBackground, 0);
}

TEST_F(QueryControlTest, StretchRequestsNeedTheWholeRecordAndABackedRaster) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  // The three rasters each end at a different link of the chain from raster to image to backing:
  // `backed` has all of it, `unbacked` stops at the image and `imageless` has no image.
  HostRaster backed{};
  RasterBacking backing{};
  backing.stretchWidth = -1;
  backing.stretchHeight = -1;
  backed.raster.image = &backed.image;
  backed.image.backing = &backing;
  HostRaster unbacked{};
  unbacked.raster.image = &unbacked.image;
  HostRaster imageless{};

  struct Case {
    const char* name;
    Raster* raster;
    bool withData;
    int32_t size;
    int32_t result;
  };
  const Case cases[] = {
      {"size 8", &backed.raster, true, 8, 0},       {"size 16", &backed.raster, true, 16, 0},
      {"size -12", &backed.raster, true, -12, 0},   {"no data", &backed.raster, false, 12, 0},
      {"no raster", nullptr, true, 12, 0},          {"no backing", &unbacked.raster, true, 12, 0},
      {"no image", &imageless.raster, true, 12, 0}, {"accepted", &backed.raster, true, 12, 1},
  };
  // All rows share one `backing` that is not reset between them. The accepted row must stay last,
  // or a refused row after it would find 320 and 200 instead of -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StretchRequest request{320, 200, c.raster};
    // The size must be exactly 12. Unlike query code 5, a larger size such as 16 is refused too.
    EXPECT_EQ(host.control(1000, 0, c.withData ? &request : nullptr, c.size), c.result);
    EXPECT_EQ(backing.stretchWidth, c.result ? 320 : -1);
    EXPECT_EQ(backing.stretchHeight, c.result ? 200 : -1);
  }
}

TEST_F(QueryControlTest, RequestedDepthOutlivesTheCloseAndMemoryDibDoesNot) {
  {
    TestHost host;
    host.setOptions({{1000, 0}});
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
    // None of these values may reach driverState. The accepted depths in this test are 16 and,
    // further down, 8.
    for (int32_t value : {24, 0, 15, -8}) EXPECT_EQ(host.control(1002, value), 0) << value;
    EXPECT_EQ(driverState.requestedDepth, 0);
    EXPECT_EQ(host.control(1002, 16), 1);
    EXPECT_EQ(driverState.requestedDepth, 16);
  }
  TestHost host;
  // Clears the log so that the GetDeviceCaps count below covers only the second host's open.
  winsimClearCallLog();
  // The display is not asked; mode 2 takes 16-bit rasters, which cannot draw.
  EXPECT_EQ(host.attachAndOpen("MSWindows"), 0);
  EXPECT_EQ(driverState.forceMemoryDib, 0);
  EXPECT_EQ(driverState.displayDepth, 16);
  EXPECT_EQ(driverState.outputMode, 2);
  EXPECT_EQ(countCalls("GetDeviceCaps"), 0);
  // After the failed open the host is attached again, and the control is sent before opening.
  // Depth 8 then replaces the 16 left by the first host, and the open succeeds.
  ASSERT_TRUE(host.attach("MSWindows"));
  EXPECT_EQ(host.control(1002, 8), 1);
  EXPECT_EQ(host.open(), 1);
  EXPECT_EQ(driverState.displayDepth, 8);
}

// The primitive tables and clear as control 7 leaves them.
void expectDepthInstalled(const DeviceRecord& record, bool depthOn) {
  // With depth on, the slot must hold the pointer kept in driverState, which is how the real clear
  // comes back after idleDepthClear has taken its place.
  EXPECT_EQ(record.clearDepthRect, depthOn ? driverState.savedClearDepthRect : idleDepthClear);
  for (const PrimitiveOperation& operation : PrimitiveOperations) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(record.plainPrimitives[operation.slot], operation.plain);
    // With depth off, both tables hold the plain operation, so a draw through the depth table runs
    // without depth.
    EXPECT_EQ(record.depthPrimitives[operation.slot], depthOn ? operation.depth : operation.plain);
  }
}

TEST_F(QueryControlTest, DepthBufferingOffAndOnAgain) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  // Neither raster has both maxima: the width must come from the first and the height from the
  // second, giving 100 x 80.
  host.addRasterRecordOnly(100, 50);
  host.addRasterRecordOnly(30, 80);
  // Larger than both others but without an image, so it must be skipped. If it counted, the pitch
  // would be 2000 and the rows 500.
  HostRaster* imageless = host.addRasterRecordOnly(500, 500);
  imageless->raster.image = nullptr;

  // Already on: nothing changes, whatever nonzero value.
  uint32_t* const zBuffer = driverState.zBuffer;
  const int32_t zBufferPitch = driverState.zBufferPitch;
  EXPECT_EQ(host.control(7, 5), 1);
  EXPECT_EQ(driverState.zBuffer, zBuffer);
  EXPECT_EQ(driverState.zBufferPitch, zBufferPitch);
  expectDepthInstalled(*host.device(), true);

  EXPECT_EQ(host.control(7, 0), 1);
  EXPECT_EQ(driverState.zBufferEnabled, 0);
  EXPECT_EQ(driverState.zBuffer, nullptr);
  EXPECT_EQ(driverState.zBufferPitch, 0);
  EXPECT_EQ(driverState.zBufferRows, 0);
  expectDepthInstalled(*host.device(), false);
  int32_t enabled = -1;
  ASSERT_EQ(host.query(16, &enabled), 1);
  EXPECT_EQ(enabled, 0);
  // Switching off twice is accepted and changes nothing.
  EXPECT_EQ(host.control(7, 0), 1);
  expectDepthInstalled(*host.device(), false);

  // Counted while depth is off and the buffer is gone, so one block more afterwards means exactly
  // one allocation.
  const int blocks = heapLiveBlocks();
  EXPECT_EQ(host.control(7, -3), 1);
  EXPECT_EQ(driverState.zBufferEnabled, 1);
  // Exactly the largest width and the largest height of the rasters' images.
  EXPECT_NE(driverState.zBuffer, nullptr);
  // The pitch is in bytes: 100 pixels of 4 bytes each.
  EXPECT_EQ(driverState.zBufferPitch, 400);
  EXPECT_EQ(driverState.zBufferRows, 80);
  EXPECT_EQ(heapLiveBlocks(), blocks + 1);
  expectDepthInstalled(*host.device(), true);
  ASSERT_EQ(host.query(16, &enabled), 1);
  EXPECT_EQ(enabled, 1);
}

TEST_F(QueryControlTest, DepthBufferingOnWithoutRastersKeepsTheZBuffer) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  ASSERT_EQ(host.control(7, 0), 1);
  // Without rasters there is no size to allocate for, yet the control succeeds and installs the
  // depth operations. zBufferEnabled being 1 therefore does not imply that zBuffer is non-null.
  EXPECT_EQ(host.control(7, 1), 1);
  EXPECT_EQ(driverState.zBuffer, nullptr);
  EXPECT_EQ(driverState.zBufferEnabled, 1);
  expectDepthInstalled(*host.device(), true);
}

TEST_F(QueryControlTest, DepthBufferingStaysOffWhenItsZBufferCannotBeHad) {
  struct Case {
    const char* name;
    int32_t width;
    int32_t height;
    bool failHeap;
  };
  // Both overflow rows would wrap to 0 in 32 bits: 4 x 0x10000 x 0x10000 is 2^34 and 4 x
  // 0x40000000 is 2^32. The size has to be checked before it is narrowed, or a tiny block would
  // pass for the whole buffer.
  const Case cases[] = {
      {"heap refuses", 64, 64, true},
      {"4 x width x height past 32 bits", 0x10000, 0x10000, false},
      {"4 x width past 32 bits", 0x40000000, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
    // Depth must be off first, because control 7 with a nonzero value does nothing when it is
    // already on.
    ASSERT_EQ(host.control(7, 0), 1);
    host.addRasterRecordOnly(c.width, c.height);
    const int blocks = heapLiveBlocks();
    // Armed only now, so that the open and the raster record get their memory and the z-buffer
    // request is the one that fails.
    if (c.failHeap) heapFailAt(1);
    EXPECT_EQ(host.control(7, 1), 0);
    heapFailAt(0);
    EXPECT_EQ(driverState.zBufferEnabled, 0);
    EXPECT_EQ(driverState.zBuffer, nullptr);
    EXPECT_EQ(driverState.zBufferPitch, 0);
    EXPECT_EQ(driverState.zBufferRows, 0);
    EXPECT_EQ(heapLiveBlocks(), blocks);
    expectDepthInstalled(*host.device(), false);
    // The failed control leaves the switch at 0, and the switch outlives the device. Setting it
    // back lets the next case open with depth on.
    driverState.zBufferEnabled = 1;
  }
}

}  // namespace
