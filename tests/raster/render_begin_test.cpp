// Render begin: the RowTable refresh, the chain to the renderer level, the
// values published in DriverState and the span routines' copies.
#include <vector>

#include "driver/codes.h"
#include "render/dither_tables.h"
#include "render/span_block.h"
#include "tests/raster/raster_test_support.h"

namespace {

// Builds small rasters, runs render begin on them and compares the globals it leaves behind with
// values worked out by hand. Some tests call rendererRenderBegin directly, which publishes into
// driverState but does not touch the RowTable. The others go through deviceRenderBegin or
// beginTarget, where a stale RowTable is refilled first, the renderer level runs next, and its
// results are then copied into spanCopies. Both structures outlive a single test, so the fixture
// resets spanCopies before the base class tears down the rest.
class RenderBeginTest : public RasterTest {
 protected:
  void TearDown() override {
    spanCopies = SpanRenderCopies();
    RasterTest::TearDown();
  }
};

TEST_F(RenderBeginTest, PublishesTheTargetWithItsDitherPhases) {
  struct Case {
    int32_t windowX, windowY, projection, handlerMask;
    int columnEntry, rowEntry;
  };
  // The entries expected are the low three bits of the window position: 13 & 7 is 5, 1000 & 7 is
  // 0. Negative positions wrap the same way in two's complement, so -3 gives 5 and -10 gives 6.
  // The mask follows the projection alone, 7 for 1 and 5 for 2.
  const Case cases[] = {
      {13, 2, 1, 7, 5, 2}, {0, 0, 2, 5, 0, 0},    {7, 15, 1, 7, 7, 7},
      {8, 9, 2, 5, 0, 1},  {-3, -10, 1, 7, 5, 6}, {1000, 123, 2, 5, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowX << ", " << c.windowY);
    LocalRaster r(300, 200);
    ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 300, 200), 1);
    r.raster.windowX = c.windowX;
    r.raster.windowY = c.windowY;
    r.raster.projection = c.projection;
    rendererRenderBegin(&r.raster, 0);
    EXPECT_EQ(driverState.currentRowTable, r.raster.rowTable);
    EXPECT_EQ(driverState.currentPitch, -300);
    // Limits are in 16.16 fixed point, one past the last column and row.
    EXPECT_EQ(driverState.clipLimitX, 300 << 16);
    EXPECT_EQ(driverState.clipLimitY, 200 << 16);
    EXPECT_EQ(driverState.handlerMask, c.handlerMask);
    EXPECT_EQ(driverState.ColumnDither, &DitherColumnTableA[c.columnEntry]);
    EXPECT_EQ(driverState.RowDither, &DitherRowTableA[c.rowEntry]);
    EXPECT_EQ(driverState.ColumnDitherB, &DitherColumnTableB[c.columnEntry]);
    EXPECT_EQ(driverState.RowDitherB, &DitherRowTableB[c.rowEntry]);
    // The renderer level leaves the RowTable alone.
    EXPECT_NE(r.image.imageFlags & kImageRowTableStale, 0u);
    rasterDestroyMemoryDib(&r.raster);
  }
}

// Render begin hands out entries 0 to 7 and the spans read up to 7 more, so
// every table repeats itself; the A column table and the row tables step
// from one phase to the next with w ^ (w >> 6).
TEST_F(RenderBeginTest, DitherTablesRepeatAndStepFromPhaseToPhase) {
  const struct {
    const char* name;
    const uint32_t* table;
    bool steps;
  } tables[] = {{"column A", DitherColumnTableA, true},
                {"row A", DitherRowTableA, true},
                {"column B", DitherColumnTableB, false},
                {"row B", DitherRowTableB, true}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(t.table[k + 8], t.table[k]) << k;
      const uint32_t stepped = t.table[k] ^ (t.table[k] >> 6);
      if (t.steps) {
        // The mask closes the cycle, so phase 7 steps back to phase 0. For row A, entry 3 is
        // 0x0C33FFF0; shifted right by 6 it is 0x0030CFFF, and the XOR of the two makes entry 4
        // 0x0C03300F.
        EXPECT_EQ(stepped, t.table[(k + 1) & 7]) << k;
      }
    }
  }
  for (int k = 0; k < 16; ++k) EXPECT_EQ(DitherRowTableB[k], DitherRowTableA[k]) << k;
  EXPECT_EQ(DitherColumnTableA[5], 0x0822288Au);
  EXPECT_EQ(DitherRowTableA[3], 0x0C33FFF0u);
  EXPECT_EQ(DitherColumnTableB[0], 0x080220A8u);
}

TEST_F(RenderBeginTest, ClipLimitsOfLargeSizesAreTheirLowSixteenBitsShifted) {
  LocalRaster r;
  // Shifting left by 16 drops everything above the low half: 0x12345 loses its leading 1, and -1
  // becomes 0xFFFF0000. The limits are compared as unsigned because the second one is negative as
  // an int32_t.
  r.raster.width = 0x12345;
  r.raster.height = -1;
  rendererRenderBegin(&r.raster, 0);
  EXPECT_EQ(static_cast<uint32_t>(driverState.clipLimitX), 0x23450000u);
  EXPECT_EQ(static_cast<uint32_t>(driverState.clipLimitY), 0xFFFF0000u);
}

TEST_F(RenderBeginTest, FillsAStaleRowTableOnceForImageHeightRows) {
  // Host-supplied pixels, fewer rows in the Image than the RowTable holds.
  std::vector<uint8_t> pixels(24 * 10);
  LocalRaster r(20, 10, /*needsStorage=*/0);
  // The pixels start at the last of ten rows in memory and the stride walks backwards, so row y is
  // expected at 24 * (9 - y): row 0 at byte 216, row 5 at byte 96.
  r.image.pixels = pixels.data() + 24 * 9;
  r.image.stride = -24;
  r.image.imageHeight = 6;
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 20, 10), 1);
  uint8_t marker = 0;
  // Every entry gets a recognisable address, so that entries 6 to 9, beyond imageHeight, can be
  // seen to stay untouched.
  for (int y = 0; y < 10; ++y) r.raster.rowTable[y] = &marker;
  beginTarget(r);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(r.raster.rowTable[y], pixels.data() + 24 * (9 - y)) << y;
  for (int y = 6; y < 10; ++y) EXPECT_EQ(r.raster.rowTable[y], &marker) << y;
  EXPECT_EQ(r.image.imageFlags & kImageRowTableStale, 0u);

  // Unchanged raster: not rebuilt.
  r.raster.rowTable[0] = &marker;
  beginTarget(r);
  EXPECT_EQ(r.raster.rowTable[0], &marker);

  // The host moved the pixels and says so.
  r.image.pixels = pixels.data();
  r.image.stride = 24;
  // The refill is driven by this flag, which the first render begin cleared. Without setting it
  // again the table would keep pointing at the old rows.
  r.image.imageFlags |= kImageRowTableStale;
  beginTarget(r);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(r.raster.rowTable[y], pixels.data() + 24 * y) << y;
  rasterDestroyMemoryDib(&r.raster);
}

TEST_F(RenderBeginTest, AnImageOfNoRowsWritesNoEntry) {
  LocalRaster r(4, 2, /*needsStorage=*/0);
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 4, 2), 1);
  uint8_t marker = 0;
  r.raster.rowTable[0] = &marker;
  // With zero rows the refill has nothing to write, yet it still counts as done: the flag is
  // cleared and entry 0 keeps its marker.
  r.image.imageHeight = 0;
  beginTarget(r);
  EXPECT_EQ(r.raster.rowTable[0], &marker);
  EXPECT_EQ(r.image.imageFlags & kImageRowTableStale, 0u);
  rasterDestroyMemoryDib(&r.raster);
}

// A renderer-level render begin that records its call and publishes markers.
Raster* seenRaster = nullptr;
int32_t seenArgument = 0;
// Only the addresses of these two arrays matter; they differ from the real dither tables, so a
// copied pointer shows where it came from.
const uint32_t markerColumn[16] = {};
const uint32_t markerColumnB[16] = {};
uint8_t** seenRowEntry = nullptr;
void recordingRenderBegin(Raster* raster, int32_t argument) {
  seenRaster = raster;
  seenArgument = argument;
  seenRowEntry = raster->rowTable;
  driverState.ColumnDither = markerColumn;
  driverState.ColumnDitherB = markerColumnB;
}

TEST_F(RenderBeginTest, ChainsThenCopiesThePublishedValuesForTheSpans) {
  LocalRaster r(12, 3);
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 12, 3), 1);
  driverState.previousRenderBegin = recordingRenderBegin;
  deviceRenderBegin(&r.raster, 77);
  EXPECT_EQ(seenRaster, &r.raster);
  EXPECT_EQ(seenArgument, 77);
  // The RowTable is ready before the renderer level runs.
  EXPECT_EQ(seenRowEntry[0], r.image.pixels);
  EXPECT_EQ(spanCopies.ColumnDither, markerColumn);
  EXPECT_EQ(spanCopies.ColumnDitherB, markerColumnB);
  // The recording function sets no pitch, so this value does not come from the chained call.
  EXPECT_EQ(spanCopies.currentPitch, -12);
  rasterDestroyMemoryDib(&r.raster);
}

TEST_F(RenderBeginTest, DeviceLevelThroughTheRendererLevelPublishesEverything) {
  LocalRaster r(12, 3);
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 12, 3), 1);
  r.raster.windowX = 3;
  r.raster.windowY = 4;
  r.raster.projection = kProjectionPerspective;
  beginTarget(r);
  EXPECT_EQ(driverState.currentRowTable, r.raster.rowTable);
  // Row 2 lies two strides of -12 from the top row, hence 24 bytes below it in memory.
  EXPECT_EQ(driverState.currentRowTable[2], r.image.pixels - 24);
  EXPECT_EQ(spanCopies.ColumnDither, &DitherColumnTableA[3]);
  EXPECT_EQ(spanCopies.ColumnDitherB, &DitherColumnTableB[3]);
  EXPECT_EQ(spanCopies.currentPitch, -12);
  rasterDestroyMemoryDib(&r.raster);
}

}  // namespace
