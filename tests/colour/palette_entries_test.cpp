// The host's palette-entry operations: which ranges they take, what they
// write and what they leave alone.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "colour/palette.h"
#include "tests/colour/colour_fixture.h"

namespace {

// Checks setPaletteEntries and getPaletteEntries against a palette with a known pattern. The
// fixture fills all 256 entries and keeps a copy, and after a call the whole palette is compared
// with that copy, so a stray write shows as well as a missing one. Sets are confined to entries 10
// to 245, while gets reach 0 to 255. The last tests watch the match tree and the shade table to
// tell an accepted set, which rebuilds them, from a refused one.
struct RangeCase {
  int32_t start;
  int32_t count;
  int32_t result;
};

class PaletteEntriesTest : public ColourTest {
 protected:
  // The snapshot has to follow the fill: expectArrays measures every later change against it, and
  // a repeated fillPalette() restores exactly what it holds.
  void SetUp() override {
    ColourTest::SetUp();
    fillPalette();
    before_ = snapshot();
  }
  static void fillPalette() {
    // Red equals the index, so no two entries are alike and a write that lands one entry off is
    // noticed. Entry 10, for example, is {10, 245, 80}.
    for (int i = 0; i < 256; ++i) setEntry(i, {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x5A)});
  }
  static std::vector<Rgb> snapshot() {
    std::vector<Rgb> all;
    for (int i = 0; i < 256; ++i) all.push_back(entry(i));
    return all;
  }
  // Every entry as it was, except [start, start + count) which holds `written`.
  void expectArrays(int32_t start, int32_t count, const std::vector<uint8_t>& written) {
    for (int i = 0; i < 256; ++i) {
      SCOPED_TRACE(i);
      Rgb expected = before_[i];
      // The subtraction is done in 64 bits because refused cases pass their own start: with
      // INT_MIN, 0 - start does not fit in 32 bits.
      if (i >= start && int64_t(i) - start < count) {
        // Records are four bytes apart but only three are compared: with start 10, entry 12 is
        // read from offset 8.
        const uint8_t* record = &written[4 * (i - start)];
        expected = {record[0], record[1], record[2]};
      }
      const Rgb actual = entry(i);
      ASSERT_EQ(actual.red, expected.red);
      ASSERT_EQ(actual.green, expected.green);
      ASSERT_EQ(actual.blue, expected.blue);
    }
  }
  std::vector<Rgb> before_;
};

std::vector<uint8_t> recordsFor(int32_t count) {
  // Counts outside 1 to 256 still get one record, so the pointer is not null and a refusal must
  // come from the range. It also keeps INT_MAX from sizing the vector.
  const int32_t n = count > 0 && count <= 256 ? count : 1;
  std::vector<uint8_t> records(4 * n);
  for (size_t i = 0; i < records.size(); ++i) records[i] = uint8_t(0xC0 + i * 7);
  return records;
}

TEST_F(PaletteEntriesTest, SetTakesOnlyDriverEntries) {
  const RangeCase cases[] = {
      {10, 236, 1},
      {245, 1, 1},
      {10, 1, 1},
      {100, 20, 1},
      {9, 1, 0},
      {245, 2, 0},
      {0, 1, 0},
      {246, 1, 0},
      {-5, 20, 0},
      {10, 237, 0},
      {INT_MAX, 1, 0},
      {INT_MIN, 5, 0},
      // start + count wraps past the upper test in 32 bits
      {20, INT_MAX - 10, 0},
      {245, INT_MAX, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.count);
    fillPalette();
    std::vector<uint8_t> records = recordsFor(c.count);
    EXPECT_EQ(setPaletteEntries(c.start, c.count, records.data()), c.result);
    expectArrays(c.start, c.result ? c.count : 0, records);
  }
}

TEST_F(PaletteEntriesTest, SetIgnoresTheFourthByte) {
  std::vector<uint8_t> a = {1, 2, 3, 0x00, 4, 5, 6, 0x00};
  // Differs from the first buffer only in the fourth byte of both records.
  std::vector<uint8_t> b = {1, 2, 3, 0xFF, 4, 5, 6, 0x77};
  ASSERT_EQ(setPaletteEntries(50, 2, a.data()), 1);
  const Rgb first = entry(50), second = entry(51);
  ASSERT_EQ(setPaletteEntries(50, 2, b.data()), 1);
  EXPECT_EQ(entry(50).blue, first.blue);
  EXPECT_EQ(entry(51).red, second.red);
  EXPECT_EQ(b[3], 0xFF);
}

TEST_F(PaletteEntriesTest, EmptySetIsAcceptedWhateverTheStart) {
  for (int32_t start : {0, 10, 300, -7}) {
    // An empty count wins over the other conditions: starts 300 and -7 and the null pointer are
    // all accepted here.
    for (int32_t count : {0, -1, INT_MIN}) {
      SCOPED_TRACE(testing::Message() << start << ", " << count);
      EXPECT_EQ(setPaletteEntries(start, count, nullptr), 1);
      expectArrays(0, 0, {});
    }
  }
}

TEST_F(PaletteEntriesTest, GetReadsAnyEntryAndLeavesTheFourthByte) {
  const RangeCase cases[] = {
      {0, 256, 1}, {255, 1, 1},     {0, 1, 1},       {10, 236, 1},
      {255, 2, 0}, {-1, 1, 0},      {0, 0, 0},       {0, -1, 0},
      {0, 257, 0}, {INT_MAX, 1, 0}, {1, INT_MAX, 0}, {200, INT_MAX - 100, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.count);
    std::vector<uint8_t> records(4 * 257, 0xA5);
    EXPECT_EQ(getPaletteEntries(c.start, c.count, records.data()), c.result);
    const int32_t written = c.result ? c.count : 0;
    for (int32_t i = 0; i < 257; ++i) {
      SCOPED_TRACE(i);
      if (i < written) {
        const Rgb expected = before_[c.start + i];
        ASSERT_EQ(records[4 * i], expected.red);
        ASSERT_EQ(records[4 * i + 1], expected.green);
        ASSERT_EQ(records[4 * i + 2], expected.blue);
      } else {
        ASSERT_EQ(records[4 * i], 0xA5);
        ASSERT_EQ(records[4 * i + 1], 0xA5);
        ASSERT_EQ(records[4 * i + 2], 0xA5);
      }
      ASSERT_EQ(records[4 * i + 3], 0xA5);
    }
    expectArrays(0, 0, {});
  }
}

TEST_F(PaletteEntriesTest, NullRecordsAreRefused) {
  // Both ranges would be accepted with real records, so the null pointer alone decides.
  EXPECT_EQ(setPaletteEntries(10, 5, nullptr), 0);
  EXPECT_EQ(getPaletteEntries(0, 5, nullptr), 0);
  expectArrays(0, 0, {});
}

// A set, even an empty one, rebuilds the shade tables, which resets the
// matcher to a single leaf.
TEST_F(PaletteEntriesTest, SetRebuildsTheTables) {
  std::vector<uint8_t> records = recordsFor(3);
  for (int32_t count : {3, 0}) {
    SCOPED_TRACE(count);
    prepareMatching();
    const uint8_t query[3] = {10, 200, 30};
    matchColour(query);
    // Without a split root beforehand, finding a leaf after the set would prove nothing.
    ASSERT_FALSE(isMatchLeaf(driverState.matchTree)) << "the query should have split the root";
    std::fill(driverState.shadeTable, driverState.shadeTable + 4640, 0xEE);
    EXPECT_EQ(setPaletteEntries(40, count, records.data()), 1);
    ASSERT_NE(driverState.matchTree, nullptr);
    EXPECT_TRUE(isMatchLeaf(driverState.matchTree));
    EXPECT_NE(driverState.shadeTable[4608], 0xEE);
  }
}

TEST_F(PaletteEntriesTest, RefusedSetDoesNotRebuild) {
  std::vector<uint8_t> records = recordsFor(2);
  prepareMatching();
  const uint8_t query[3] = {10, 200, 30};
  matchColour(query);
  ASSERT_FALSE(isMatchLeaf(driverState.matchTree));
  // Entry 246 is out of reach, so the tree must stay as the query left it.
  EXPECT_EQ(setPaletteEntries(245, 2, records.data()), 0);
  EXPECT_FALSE(isMatchLeaf(driverState.matchTree));
}

}  // namespace
