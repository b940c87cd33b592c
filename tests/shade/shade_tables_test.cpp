// Rebuilding the ShadeTable and TextureShadeTable.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "colour/match.h"
#include "colour/shade.h"
#include "shade_fixture.h"

namespace {

using Query = std::array<uint8_t, 3>;

// A matcher that answers each query with its sequence number (mod 256), so
// that a test can tell which query filled which table byte.
std::vector<Query> recordedQueries;
// A plain function pointer carries no state, so the queries go to a file-level vector, which SetUp
// empties before each test.
int32_t recordingMatcher(const uint8_t* rgb) {
  recordedQueries.push_back({rgb[0], rgb[1], rgb[2]});
  return static_cast<int32_t>((recordedQueries.size() - 1) & 0xFF);
}

// The 4640 ramp queries come first, so the 32 queries of palette entry k start at kRampQueries + k
// * 32.
constexpr int32_t kRampQueries = 145 * 32;

class ShadeTablesTest : public ShadeTest {
 protected:
  void SetUp() override {
    ShadeTest::SetUp();
    // Set after the base SetUp so that these values stand. A knee of 0.75 falls at level 0.75 x 31
    // = 23.25, which makes 23 the last level below it and 24 the first past it. Gamma 1 leaves
    // palette entries undecoded.
    driverState.sineShading = 0;
    driverState.shadeKnee = 0.75f;
    driverState.gamma = 1.0f;
    recordedQueries.clear();
  }
  void useRecordingMatcher() { host_.device.matchColour = recordingMatcher; }
  static void setEntry(int index, uint8_t r, uint8_t g, uint8_t b) {
    driverState.PaletteRed[index] = r;
    driverState.PaletteGreen[index] = g;
    driverState.PaletteBlue[index] = b;
  }
};

TEST_F(ShadeTablesTest, IssuesEveryQueryOnceAndStoresEachAnswerInItsPlace) {
  useRecordingMatcher();
  setDepth(8);
  rebuildShadeTables();
  ASSERT_EQ(recordedQueries.size(), 12832u);
  for (int32_t ramp = 0; ramp < 145; ++ramp) {
    // Odd saturation steps are stored mirrored; the grey ramp (144) is not.
    const bool mirrored = ramp < 144 && (ramp % 4) % 2 == 1;
    for (int32_t level = 0; level < 32; ++level) {
      // Ramp 1 is mirrored: its level 0 is query 32 and is expected at offset 63. A byte holds
      // only the low eight bits of the query number, hence the mask.
      const int32_t query = ramp * 32 + level;
      const int32_t offset = ramp * 32 + (mirrored ? 31 - level : level);
      ASSERT_EQ(shadeTable()[offset], query & 0xFF) << "ramp " << ramp << " level " << level;
    }
  }
  for (int32_t k = 0; k < 256; ++k) {
    for (int32_t level = 0; level < 32; ++level) {
      // Queries run through all levels of one entry, but the table is stored level by level. Entry
      // 2 at level 3 is query 4640 + 67 = 4707, expected in byte 3 * 256 + 2 = 770 as 99.
      const int32_t query = kRampQueries + k * 32 + level;
      ASSERT_EQ(textureShadeTable()[level * 256 + k], query & 0xFF)
          << "k " << k << " level " << level;
    }
  }
}

TEST_F(ShadeTablesTest, LitEntriesRunFromDarkColourThroughTheEntryToWhite) {
  useRecordingMatcher();
  setDarkColour(0x4000, 0x8000, 0x10000);  // weights 64, 128, 256
  for (int k = 0; k < 256; ++k)
    setEntry(k, static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), 100);
  rebuildShadeTables();
  // Fatal on a mismatch, because the loop below indexes the recorded queries directly.
  ASSERT_EQ(recordedQueries.size(), 12832u);
  for (int32_t k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    const Query* lit = &recordedQueries[kRampQueries + k * 32];
    // The blue weight of 256 does not fit a byte, so 255 is expected.
    EXPECT_EQ(lit[0], (Query{64, 128, 255}));
    EXPECT_EQ(lit[31], (Query{255, 255, 255}));
    // Level 23 is just below the knee: a = 253, b = 3 on 256ths.
    const Query near = {static_cast<uint8_t>((k * 253 + 64 * 3) >> 8),
                        static_cast<uint8_t>(((255 - k) * 253 + 128 * 3) >> 8),
                        static_cast<uint8_t>((100 * 253 + 256 * 3) >> 8)};
    // 253 is 23 / 23.25 of 256 with the fraction dropped, and 3 is the rest. For k = 100 red is
    // (25300 + 192) >> 8 = 99.
    EXPECT_EQ(lit[23], near);
  }
}

TEST_F(ShadeTablesTest, LitEntriesAreGammaDecodedFirst) {
  useRecordingMatcher();
  driverState.gamma = 2.2f;  // prepareMatching rebuilds the tables from it
  setEntry(7, 128, 0, 255);
  rebuildShadeTables();
  // Level 24 is past the knee but close to it: a = 231, white 6400.
  const Query lit = recordedQueries[kRampQueries + 7 * 32 + 24];
  // 231 is 7 / 7.75 of 256 with the fraction dropped, and the remaining 25 parts of white give 25
  // x 256 = 6400. Red is 19336 >> 8 = 75; without decoding it would be 140.
  EXPECT_EQ(lit[0], (56 * 231 + 6400) >> 8);  // 128 decodes to 56 at gamma 2.2
  EXPECT_EQ(lit[1], 6400 >> 8);
  EXPECT_EQ(lit[2], 255);
}

TEST_F(ShadeTablesTest, MatchesRampsAndLitEntriesAgainstThePalette) {
  std::memset(driverState.PaletteRed, 0, 256);
  std::memset(driverState.PaletteGreen, 0, 256);
  std::memset(driverState.PaletteBlue, 0, 256);
  // The rest of the palette is black, so red, white and blue each have one clear nearest entry.
  setEntry(50, 200, 0, 0);
  setEntry(60, 255, 255, 255);
  setEntry(70, 0, 0, 255);
  setDarkColour(0, 0, 0);
  rebuildShadeTables();
  // Pure red's colour word 104 reads level 23 of mirrored ramp 3: about (198, 0, 0).
  EXPECT_EQ(shadeTable()[104], 50);
  // The grey ramp starts at 144 * 32 = 4608. Entries 0 to 9 are black too, but the answer must not
  // come from them.
  EXPECT_EQ(shadeTable()[4608], 10);       // grey level 0: black, the lowest black entry
  EXPECT_EQ(shadeTable()[4608 + 31], 60);  // grey level 31: white
  for (int32_t k = 0; k < 256; ++k) {
    // Level 0 is the dark colour and level 31 is white whatever the entry, so each of these rows
    // holds a single index.
    ASSERT_EQ(textureShadeTable()[k], 10) << k;
    ASSERT_EQ(textureShadeTable()[31 * 256 + k], 60) << k;
  }
  // The queries' tree is dropped: one leaf is left.
  ASSERT_NE(driverState.matchTree, nullptr);
  EXPECT_TRUE(isMatchLeaf(driverState.matchTree));

  // A full blue weight turns level 0 into (0, 0, 255). The same bytes held 10 before, so this also
  // shows that a second rebuild overwrites the first.
  setDarkColour(0, 0, 0x10000);
  rebuildShadeTables();
  for (int32_t k = 0; k < 256; ++k) ASSERT_EQ(textureShadeTable()[k], 70) << k;
}

TEST_F(ShadeTablesTest, NoMatchableEntriesStores255) {
  std::memset(driverState.MatchableEntries, 0, sizeof driverState.MatchableEntries);
  // Cleared to 0 so that each 255 found below must have been written by the rebuild.
  std::memset(shadeTable(), 0, 4640);
  std::memset(textureShadeTable(), 0, 8192);
  rebuildShadeTables();
  for (int32_t i = 0; i < 4640; ++i) ASSERT_EQ(shadeTable()[i], 255) << i;
  for (int32_t i = 0; i < 8192; ++i) ASSERT_EQ(textureShadeTable()[i], 255) << i;
}

TEST_F(ShadeTablesTest, OtherDepthsAndMissingTablesBuildNothing) {
  useRecordingMatcher();
  // Depths 15 and 16 are left out because they build a channel table, tested below.
  for (int32_t depth : {1, 2, 24, 32}) {
    SCOPED_TRACE(depth);
    setDepth(depth);
    std::memset(textureShadeTable(), 0xAB, 8192);
    rebuildShadeTables();
    EXPECT_TRUE(recordedQueries.empty());
    EXPECT_EQ(textureShadeTable()[0], 0xAB);
  }
  // A rebuild after the tables were released (or before an open) touches nothing.
  setDepth(8);
  // Depth 8 would normally build both tables, so here only the null pointers can hold the rebuild
  // back.
  driverState.shadeTable = nullptr;
  driverState.textureShadeTable = nullptr;
  rebuildShadeTables();
  EXPECT_TRUE(recordedQueries.empty());
}

// --- depth 15 and 16 ------------------------------------------------------

class ChannelTableTest : public ShadeTest, public testing::WithParamInterface<int32_t> {};

TEST_P(ChannelTableTest, ScalesEachChannelWithinOneToThirty) {
  setDepth(GetParam());
  // 0xAB lies outside 1 to 30, so a byte left unwritten fails the range check, and the byte after
  // the table reveals an overrun.
  std::memset(textureShadeTable(), 0xAB, 8192);
  rebuildShadeTables();
  const uint8_t* table = textureShadeTable();
  for (int32_t i = 0; i < 1024; ++i) {
    ASSERT_GE(table[i], 1) << i;
    ASSERT_LE(table[i], 30) << i;
  }
  EXPECT_EQ(table[1024], 0xAB) << "wrote past the 1024-byte table";
  for (int32_t j = 0; j < 32; ++j) {
    SCOPED_TRACE(j);
    const int32_t unchanged = j < 1 ? 1 : (j > 30 ? 30 : j);
    // Levels 23 and 24 are the two ends of the scaling: 23/23 of the channel, and 0/7 of the way
    // to 31. Both leave it as it was, apart from the limits.
    EXPECT_EQ(table[23 * 32 + j], unchanged);
    EXPECT_EQ(table[24 * 32 + j], unchanged);
    EXPECT_EQ(table[0 * 32 + j], 1);
    EXPECT_EQ(table[31 * 32 + j], 30);
  }
  // Up to level 23 the value is channel x level / 23 + 0.5; from 24 it is channel + (31 - channel)
  // x (level - 24) / 7 with no half added. The fraction is dropped in both, so 8.86 gives 8.
  struct Case {
    int32_t level, channel, value;
  } cases[] = {
      {12, 20, 10},  // 20 x 12/23 + 0.5 = 10.93
      {5, 31, 7},    // 31 x 5/23 + 0.5 = 7.24
      {26, 0, 8},    // 31 x 2/7 = 8.86
      {30, 16, 28},  // 15 x 6/7 + 16 = 28.86
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table[c.level * 32 + c.channel], c.value) << c.level << "," << c.channel;
  }
}

// Both depths must produce the same table.
INSTANTIATE_TEST_SUITE_P(Depths, ChannelTableTest, testing::Values(15, 16));

}  // namespace
