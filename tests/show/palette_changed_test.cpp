// paletteChanged: a raster's colour table and fill colour index follow the
// palette, in each output mode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "show_fixture.h"

namespace {

// A colour for every driver entry, unlike the default palette's.
std::vector<uint8_t> patternRecords() {
  std::vector<uint8_t> records(236 * 4, 0xCC);
  for (int32_t i = 0; i < 236; ++i) {
    const int32_t k = 10 + i;
    records[4 * i] = static_cast<uint8_t>(k);
    records[4 * i + 1] = static_cast<uint8_t>(255 - k);
    records[4 * i + 2] = static_cast<uint8_t>(k / 2);
  }
  return records;
}

bool quadIsEntry(const uint8_t* quad, int32_t k) {
  return quad[0] == driverState.PaletteBlue[k] && quad[1] == driverState.PaletteGreen[k] &&
         quad[2] == driverState.PaletteRed[k];
}

class PaletteChangedTest : public ShowFixture, public testing::TestWithParam<ShowMode> {
 protected:
  void TearDown() override { TearDownShow(); }

  void changePalette() {
    std::vector<uint8_t> records = patternRecords();
    ASSERT_EQ(host_->device()->setPaletteEntries(10, 236, records.data()), 1);
  }
  void paletteChanged(HostRaster* raster) {
    winsimClearCallLog();
    host_->device()->paletteChanged(&raster->raster);
  }
};

TEST_P(PaletteChangedTest, FillColourIndexIsMatchedFromTheFiveSixFiveCopy) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(8, 8);
  ASSERT_NE(raster, nullptr);
  // (0xFFFF, 0x8400, 0x8000) keeps 31, 33, 16 in its 5-6-5 copy, widened to
  // (255, 134, 132) by repeating each component's top bits. The neighbours
  // are what a wrong widening would give.
  const int32_t colour[3] = {0xFFFF, 0x8400, 0x8000};
  const uint32_t value = host_->device()->colourToPixel(colour);
  uint8_t records[4][4] = {
      {255, 134, 132, 0}, {255, 132, 132, 0}, {251, 134, 132, 0}, {255, 134, 130, 0}};
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(host_->device()->setPaletteEntries(200 + i, 1, records[i]), 1);
  // The low half (the colour word) plays no part.
  for (uint32_t lowHalf : {value & 0xFFFFu, 0u, 0xFFFFu}) {
    SCOPED_TRACE(lowHalf);
    raster->raster.colourValue = static_cast<int32_t>((value & 0xFFFF0000u) | lowHalf);
    raster->raster.colourIndex = -7;
    paletteChanged(raster);
    EXPECT_EQ(raster->raster.colourIndex, 200);
  }
  // Away from depth 8 the index is left alone.
  host_->device()->depth = 16;
  raster->raster.colourIndex = -7;
  paletteChanged(raster);
  host_->device()->depth = 8;
  EXPECT_EQ(raster->raster.colourIndex, -7);
}

TEST_P(PaletteChangedTest, ColourTableCallCoversExactlyTheDriverEntries) {
  openDevice(GetParam());
  HostRaster* raster = makeRaster(8, 8);
  ASSERT_NE(raster, nullptr);
  paletteChanged(raster);
  const std::vector<LoggedCall> calls = loggedCalls();
  switch (GetParam().mode) {
    case 1:
      // A packed DIB on a palette display holds palette indices: no call at all.
      EXPECT_TRUE(calls.empty()) << winsimCallLog();
      break;
    case 2:
      ASSERT_EQ(calls.size(), 1u) << winsimCallLog();
      EXPECT_EQ(calls[0].name, "SetDIBColorTable");
      EXPECT_EQ(calls[0].text("hdc"), rasterDcName_);
      EXPECT_EQ(calls[0].number("iStart"), 10);
      EXPECT_EQ(calls[0].number("cEntries"), 236);
      break;
    case 3:
      ASSERT_EQ(calls.size(), 1u) << winsimCallLog();
      EXPECT_EQ(calls[0].name, "WinGSetDIBColorTable");
      EXPECT_EQ(calls[0].text("WinGDC"), rasterDcName_);
      EXPECT_EQ(calls[0].number("StartIndex"), 10);
      EXPECT_EQ(calls[0].number("NumberOfEntries"), 236);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PaletteChangedTest, testing::ValuesIn(kShowModes), showModeName);

class PaletteChangedTableTest : public ShowFixture, public testing::Test {
 protected:
  void TearDown() override { TearDownShow(); }
};

TEST_F(PaletteChangedTableTest, WinGTableTakesTheNewDriverEntriesOnly) {
  openDevice(kShowModes[2]);
  HostRaster* raster = makeRaster(8, 8);
  ASSERT_NE(raster, nullptr);
  HDC dc = static_cast<HDC>(raster->raster.deviceHandle);
  RGBQUAD before[256];
  ASSERT_EQ(driverState.wing.getDIBColorTable(dc, 0, 256, before), 256u);
  std::vector<uint8_t> records = patternRecords();
  ASSERT_EQ(host_->device()->setPaletteEntries(10, 236, records.data()), 1);
  host_->device()->paletteChanged(&raster->raster);
  RGBQUAD after[256];
  ASSERT_EQ(driverState.wing.getDIBColorTable(dc, 0, 256, after), 256u);
  for (int32_t k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    if (k < 10 || k > 245) {
      EXPECT_EQ(std::memcmp(&after[k], &before[k], 4), 0);
    } else {
      EXPECT_TRUE(quadIsEntry(&after[k].rgbBlue, k));
      EXPECT_EQ(after[k].rgbReserved, 0);
      EXPECT_EQ(after[k].rgbRed, k);
    }
  }
}

// On a display without a palette the packed DIB's table holds the colours
// themselves; on a palette display it holds indices and is never rewritten.
TEST_F(PaletteChangedTableTest, MemoryDibTableIsRewrittenOnlyWithoutAPaletteDisplay) {
  struct Case {
    int displayBits;
    bool paletteDisplay;
  } cases[] = {{24, false}, {8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayBits);
    openDevice(kShowModes[0], c.displayBits, c.paletteDisplay);
    HostRaster* raster = makeRaster(8, 8);
    ASSERT_NE(raster, nullptr);
    uint8_t* table = static_cast<uint8_t*>(raster->raster.deviceHandle) + sizeof(BITMAPINFOHEADER);
    for (int32_t k : {5, 9, 246, 255})
      std::memset(table + 4 * k, 0x5A, 4);                        // static entries: must stay
    for (int32_t k = 10; k <= 245; ++k) table[4 * k + 3] = 0x77;  // reserved bytes: must stay
    std::vector<uint8_t> before(table, table + 1024);
    std::vector<uint8_t> records = patternRecords();
    ASSERT_EQ(host_->device()->setPaletteEntries(10, 236, records.data()), 1);
    EXPECT_EQ(std::memcmp(table, before.data(), 1024), 0) << "changed before paletteChanged";
    host_->device()->paletteChanged(&raster->raster);
    for (int32_t k = 0; k < 256; ++k) {
      SCOPED_TRACE(k);
      const bool rewritten = !c.paletteDisplay && k >= 10 && k <= 245;
      if (rewritten) {
        EXPECT_TRUE(quadIsEntry(table + 4 * k, k));
        EXPECT_EQ(table[4 * k + 3], 0x77);
      } else {
        EXPECT_EQ(std::memcmp(table + 4 * k, &before[4 * k], 4), 0);
      }
    }
    TearDownShow();
  }
}

}  // namespace
