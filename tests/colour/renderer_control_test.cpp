// Renderer-level control codes, their conditions and their effects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "colour/palette.h"
#include "tests/colour/colour_fixture.h"

namespace {

// Drives rendererControl code by code and checks its result, the state it changes and the state it
// must leave alone. Most tests run a table of cases that vary the argument, data size, depth and
// null pointer around the accepted limits. Two observations recur: the palette is compared with
// the fill formula, and a match tree split beforehand shows a rebuild by becoming a single leaf
// again. As settings persist between the cases of a loop, the tests put back the depth, palette or
// table they changed.
class RendererControlTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    fillPalette();
  }
  static void fillPalette() {
    // The values wrap to eight bits: entry 100 is {100, 44, 155}, since 300 - 256 is 44.
    for (int i = 0; i < 256; ++i) setEntry(i, {uint8_t(i), uint8_t(i * 3), uint8_t(~i)});
  }
  static bool sameArraysAsFilled() {
    for (int i = 0; i < 256; ++i) {
      // The expected colours are recomputed from the fill formula, so a test that changes an entry
      // on purpose must restore it before calling this.
      const Rgb e = entry(i);
      if (e.red != uint8_t(i) || e.green != uint8_t(i * 3) || e.blue != uint8_t(~i)) return false;
    }
    return true;
  }
  // Grows the tree so that a rebuild shows as the root turning back into a leaf.
  static void splitRoot() {
    // Matching has to be prepared before the query, which is what splits the root. The assertion
    // below leaves only this helper, not the test that called it.
    prepareMatching();
    const uint8_t query[3] = {90, 10, 200};
    matchColour(query);
    ASSERT_FALSE(isMatchLeaf(driverState.matchTree));
  }
  // Tells something only after splitRoot(), as a tree that was never split is a leaf too. A null
  // tree counts as not rebuilt.
  static bool rebuilt() { return driverState.matchTree && isMatchLeaf(driverState.matchTree); }
};

// Codes 10, 11, 13 and 14 share their conditions.
struct EntryCondition {
  int32_t arg;
  // Bytes the caller says it passes; four is the least accepted, and larger sizes are fine.
  int32_t size;
  int32_t depth;
  bool nullData;
  bool accepted;
};

const EntryCondition kEntryConditions[] = {
    {0, 4, 8, false, true},   {255, 4, 8, false, true},  {128, 12, 8, false, true},
    {-1, 4, 8, false, false}, {256, 4, 8, false, false}, {5, 3, 8, false, false},
    {5, 0, 8, false, false},  {5, -4, 8, false, false},  {5, 4, 16, false, false},
    {5, 4, 15, false, false}, {5, 4, 8, true, false},
};

TEST_F(RendererControlTest, SetEntryColourReachesAnyEntryButOnlyTheArrays) {
  for (const EntryCondition& c : kEntryConditions) {
    SCOPED_TRACE(testing::Message() << "arg " << c.arg << " size " << c.size << " depth " << c.depth
                                    << (c.nullData ? " null" : ""));
    fillPalette();
    setDepth(c.depth);
    uint8_t data[4] = {11, 22, 33, 44};
    EXPECT_EQ(rendererControl(10, c.arg, c.nullData ? nullptr : data, c.size), c.accepted);
    if (c.accepted) {
      const Rgb e = entry(c.arg);
      EXPECT_EQ(e.red, 11);
      EXPECT_EQ(e.green, 22);
      EXPECT_EQ(e.blue, 33);
      setEntry(c.arg, {uint8_t(c.arg), uint8_t(c.arg * 3), uint8_t(~c.arg)});
    }
    EXPECT_TRUE(sameArraysAsFilled()) << "another entry changed";
    EXPECT_EQ(driverState.matchTree, nullptr) << "code 10 rebuilds nothing";
  }
}

TEST_F(RendererControlTest, GetEntryColourLeavesTheFourthByte) {
  for (const EntryCondition& c : kEntryConditions) {
    SCOPED_TRACE(testing::Message() << "arg " << c.arg << " size " << c.size << " depth " << c.depth
                                    << (c.nullData ? " null" : ""));
    setDepth(c.depth);
    uint8_t data[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    EXPECT_EQ(rendererControl(11, c.arg, c.nullData ? nullptr : data, c.size), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(data[0], uint8_t(c.arg));
      EXPECT_EQ(data[1], uint8_t(c.arg * 3));
      EXPECT_EQ(data[2], uint8_t(~c.arg));
    } else {
      EXPECT_EQ(data[0], 0xA5);
      EXPECT_EQ(data[1], 0xA5);
      EXPECT_EQ(data[2], 0xA5);
    }
    EXPECT_EQ(data[3], 0xA5);
  }
}

TEST_F(RendererControlTest, MatchableQueryAndChange) {
  const uint32_t initial[8] = {0xFFFFFC00u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                               0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x003FFFFFu};
  ASSERT_EQ(std::memcmp(driverState.MatchableEntries, initial, 32), 0) << "load value";
  for (const EntryCondition& c : kEntryConditions) {
    SCOPED_TRACE(testing::Message() << "arg " << c.arg << " size " << c.size << " depth " << c.depth
                                    << (c.nullData ? " null" : ""));
    setDepth(c.depth);
    int32_t answer = 0x5EED;
    EXPECT_EQ(rendererControl(13, c.arg, c.nullData ? nullptr : &answer, c.size), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(answer, c.arg >= 10 && c.arg <= 245 ? 1 : 0);
    } else {
      EXPECT_EQ(answer, 0x5EED);
    }

    for (int32_t wanted : {0, 7, 0, 1}) {
      SCOPED_TRACE(wanted);
      std::memcpy(driverState.MatchableEntries, initial, 32);
      const bool before = c.arg >= 0 && c.arg < 256 && matchable(c.arg);
      EXPECT_EQ(rendererControl(14, c.arg, c.nullData ? nullptr : &wanted, c.size), c.accepted);
      for (int k = 0; k < 256; ++k) {
        const bool expected = k == c.arg ? (c.accepted ? wanted != 0 : before)
                                         : ((initial[k / 32] >> (k % 32)) & 1u) != 0;
        ASSERT_EQ(matchable(k), expected) << k;
      }
    }
  }
  EXPECT_EQ(driverState.matchTree, nullptr) << "code 14 rebuilds nothing";
}

TEST_F(RendererControlTest, ShadeTableEntryWrite) {
  struct Case {
    int32_t arg;
    int32_t size;
    int32_t depth;
    bool nullData;
    bool noTable;
    bool accepted;
  };
  const Case cases[] = {
      {0, 4, 8, false, false, true},     {4639, 4, 8, false, false, true},
      {4640, 4, 8, false, false, false}, {-1, 4, 8, false, false, false},
      {7, 3, 8, false, false, false},    {7, 4, 16, false, false, false},
      {7, 4, 8, true, false, false},     {7, 4, 8, false, true, false},
  };
  uint8_t* table = driverState.shadeTable;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "arg " << c.arg << " size " << c.size << " depth " << c.depth
                 << (c.nullData ? " null" : "") << (c.noTable ? " no table" : ""));
    setDepth(c.depth);
    std::memset(table, 0x11, 4640);
    driverState.shadeTable = c.noTable ? nullptr : table;
    uint8_t data[4] = {0x9C, 1, 2, 3};
    EXPECT_EQ(rendererControl(2, c.arg, c.nullData ? nullptr : data, c.size), c.accepted);
    driverState.shadeTable = table;
    for (int i = 0; i < 4640; ++i) {
      ASSERT_EQ(table[i], c.accepted && i == c.arg ? 0x9C : 0x11) << i;
    }
  }
}

TEST_F(RendererControlTest, SineShadingSwitchRebuilds) {
  struct Case {
    int32_t arg;
    int32_t depth;
    int32_t result;
    int32_t sine;
  };
  // A nonzero argument is stored as 1, so 5 and -1 give the same setting. Writing 0 over 0 still
  // rebuilds.
  const Case cases[] = {{5, 8, 1, 1}, {0, 8, 1, 0}, {-1, 8, 1, 1}, {1, 16, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "arg " << c.arg << " depth " << c.depth);
    driverState.sineShading = 0;
    splitRoot();
    // Set after the split, which therefore runs at depth 8; the reset at the end of the loop keeps
    // that true for the next case.
    setDepth(c.depth);
    // This code takes its value from the argument, so null data of size 0 is no reason to refuse.
    EXPECT_EQ(rendererControl(8, c.arg, nullptr, 0), c.result);
    EXPECT_EQ(driverState.sineShading, c.sine);
    EXPECT_EQ(rebuilt(), c.result == 1);
    setDepth(8);
  }
}

TEST_F(RendererControlTest, KneeTakesOnlyValuesInsideTheUnitRange) {
  struct Case {
    float knee;
    int32_t size;
    int32_t depth;
    bool nullData;
    bool accepted;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0.5f, 4, 8, false, true},  {0.01f, 4, 8, false, true},  {0.99f, 12, 8, false, true},
      {0.5f, 3, 8, false, false}, {0.5f, 4, 16, false, false}, {0.5f, 4, 8, true, false},
      {0.0f, 4, 8, false, false}, {1.0f, 4, 8, false, false},  {-0.5f, 4, 8, false, false},
      {1.5f, 4, 8, false, false}, {nan, 4, 8, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "knee " << c.knee << " size " << c.size << " depth "
                                    << c.depth << (c.nullData ? " null" : ""));
    driverState.shadeKnee = 0.75f;
    splitRoot();
    setDepth(c.depth);
    float data = c.knee;
    EXPECT_EQ(rendererControl(9, 0, c.nullData ? nullptr : &data, c.size), c.accepted);
    EXPECT_EQ(driverState.shadeKnee, c.accepted ? c.knee : 0.75f);
    EXPECT_EQ(rebuilt(), c.accepted);
    setDepth(8);
  }
}

TEST_F(RendererControlTest, RebuildCode) {
  splitRoot();
  setDepth(16);
  // The refusal leaves the tree split, which gives the accepted call below something to undo.
  EXPECT_EQ(rendererControl(12, 0, nullptr, 0), 0);
  EXPECT_FALSE(rebuilt());
  setDepth(8);
  std::memset(driverState.shadeTable, 0xEE, 4640);
  EXPECT_EQ(rendererControl(12, 0, nullptr, 0), 1);
  EXPECT_TRUE(rebuilt());
  EXPECT_NE(driverState.shadeTable[4608], 0xEE) << "grey ramp not rebuilt";
}

TEST_F(RendererControlTest, ColourWordOfFloats) {
  struct Case {
    float components[3];
    int32_t level;
    int32_t size;
    int32_t depth;
    int32_t result;
    float after[3];  // the caller's buffer afterwards
  };
  const Case cases[] = {
      // pure red: hue step 0, saturation step 3 (mirrored): 96 + 31 - level
      {{1.0f, 0.0f, 0.0f}, 5, 12, 8, 122, {1.0f, 0.0f, 0.0f}},
      {{1.0f, -0.5f, -0.0f}, 5, 12, 8, 122, {1.0f, 0.0f, 0.0f}},
      {{0.5f, 0.5f, 0.5f}, 7, 12, 8, 4608 + 7, {0.5f, 0.5f, 0.5f}},  // grey ramp
      {{1.0f, 0.0f, 0.0f}, 5, 11, 8, 0, {1.0f, 0.0f, 0.0f}},
      {{1.0f, 0.0f, 0.0f}, 5, 12, 16, 0, {1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "level " << c.level << " size " << c.size << " depth " << c.depth);
    setDepth(c.depth);
    float data[3] = {c.components[0], c.components[1], c.components[2]};
    EXPECT_EQ(rendererControl(1, c.level, data, c.size), c.result);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(data[k], c.after[k]) << k;
  }
  setDepth(8);
  EXPECT_EQ(rendererControl(1, 0, nullptr, 12), 0);
}

TEST_F(RendererControlTest, UnknownCodesAreRefused) {
  for (int32_t code : {0, 3, 4, 5, 6, 7, 15, 16, 17, 18, 1000, 1001, -1}) {
    SCOPED_TRACE(code);
    // Zeroed, so that a nonzero answer written by a refused code would show. The buffer is larger
    // than any accepted code here needs, leaving the code itself as the reason to refuse.
    uint8_t data[16] = {};
    // Repeated for each code, so a rebuild by any one of them is seen.
    splitRoot();
    EXPECT_EQ(rendererControl(code, 1, data, sizeof data), 0);
    for (uint8_t byte : data) EXPECT_EQ(byte, 0);
    EXPECT_FALSE(rebuilt());
    EXPECT_TRUE(sameArraysAsFilled());
  }
}

}  // namespace
