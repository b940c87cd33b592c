// The shade tables a device builds as the last step of its open, seen from
// the host: the default palette, the host's darkColour, the matchable set.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "colour/shade.h"
#include "driver/state.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

class ShadeOpenTest : public testing::Test {
 protected:
  void SetUp() override {
    winsimReset();
    saved_ = std::make_unique<DriverState>(driverState);  // the matchable set outlives a close
    host_ = std::make_unique<TestHost>();
  }
  void TearDown() override {
    host_.reset();
    driverState = *saved_;
  }

  // Squared distance from a colour to entry k as the matcher sees it.
  static int32_t distance(const uint8_t* rgb, int32_t k) {
    const uint8_t* decode = driverState.GammaDecodeTable;
    const int32_t dr = rgb[0] - decode[driverState.PaletteRed[k]];
    const int32_t dg = rgb[1] - decode[driverState.PaletteGreen[k]];
    const int32_t db = rgb[2] - decode[driverState.PaletteBlue[k]];
    return dr * dr + dg * dg + db * db;
  }
  static int32_t nearestDistance(const uint8_t* rgb) {
    int32_t best = INT32_MAX;
    for (int32_t k = 10; k <= 245; ++k) best = distance(rgb, k) < best ? distance(rgb, k) : best;
    return best;
  }

  std::unique_ptr<TestHost> host_;
  std::unique_ptr<DriverState> saved_;
};

TEST_F(ShadeOpenTest, LitRowsRunFromDarkColourToWhite) {
  HostContext* context = host_->context();
  context->darkColour[0] = 0x10000;  // weight 256: full red
  context->darkColour[1] = 0x8000;   // 128
  context->darkColour[2] = 0;
  ASSERT_EQ(host_->attachAndOpen(), 1);
  const uint8_t* table = driverState.textureShadeTable;
  ASSERT_NE(table, nullptr);
  const uint8_t dark[3] = {255, 128, 0};
  const uint8_t white[3] = {255, 255, 255};
  for (int32_t k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(distance(dark, table[k]), nearestDistance(dark));
    ASSERT_EQ(distance(white, table[31 * 256 + k]), nearestDistance(white));
  }
  // The grey ramp ends the same way.
  EXPECT_EQ(distance(dark, driverState.shadeTable[4608]), nearestDistance(dark));
  EXPECT_EQ(distance(white, driverState.shadeTable[4608 + 31]), nearestDistance(white));
}

// Rounding of a smooth light's steps can carry it a little past 31 levels
// or below 0, and the spans read page ((light + dither) >> 8) AND 0xFF
// without a test: every such page is there, the nearest level's copy, after
// the open and after every rebuild.
TEST_F(ShadeOpenTest, PagesPastTheLevelsRepeatTheNearestLevel) {
  ASSERT_EQ(host_->attachAndOpen(), 1);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "after the open" : "after a palette change");
    const uint8_t* table = driverState.textureShadeTable;
    for (int32_t page = kShadeLevels; page < kTextureShadePages; ++page) {
      const int32_t nearest = page < 128 ? kShadeLevels - 1 : 0;
      for (int32_t k = 0; k < 256; ++k) {
        ASSERT_EQ(table[page * 256 + k], table[nearest * 256 + k]) << "page " << page << ", " << k;
      }
    }
    uint8_t records[4] = {250, 250, 250, 0};
    ASSERT_EQ(host_->device()->setPaletteEntries(200, 1, records), 1);
  }
}

TEST_F(ShadeOpenTest, WithoutMatchableEntriesEveryByteIs255) {
  ASSERT_EQ(host_->attachAndOpen(), 1);
  for (int32_t k = 0; k < 256; ++k) {
    int32_t off = 0;
    ASSERT_EQ(host_->control(14, k, &off, 4), 1);
  }
  ASSERT_EQ(host_->control(12, 0), 1);
  for (int32_t i = 0; i < 4640; ++i) ASSERT_EQ(driverState.shadeTable[i], 255) << i;
  for (int32_t i = 0; i < 8192; ++i) ASSERT_EQ(driverState.textureShadeTable[i], 255) << i;
}

TEST_F(ShadeOpenTest, ColourOneUsesTheColourWordOfItsComponents) {
  ASSERT_EQ(host_->attachAndOpen(), 1);
  float red[3] = {1.0f, 0.0f, -0.25f};
  EXPECT_EQ(host_->control(1, 23, red, sizeof red), 104);
  EXPECT_EQ(red[2], 0.0f);
}

}  // namespace
