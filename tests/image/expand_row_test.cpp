// expandRow and importRow: every source format into both target forms, the
// depth decided by the first row, and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image_fixture.h"

namespace {

// Checks that a packed source row is expanded inside its own buffer, and that importRow then
// stores the expanded row in the Image. The table test fixes the Image's depth beforehand and
// compares both the converted bytes and the untouched tail, which is filled with this guard value.
// Another test starts from depth 0, where the row's bit count and flags choose the depth. The
// import tests go one step further, to the stored pixels, for a refused row and for a bottom-up
// image.
constexpr uint8_t kGuard = 0xEE;

class ExpandRowTest : public ImageTest {
 protected:
  // The three channels of an entry follow different formulas, so a swapped channel or a wrong
  // index shows: entry 15 is (15, 115, 185).
  void SetUp() override {
    ImageTest::SetUp();
    // Entry i: (i, 100 + i, 200 - i) for the first 16 entries.
    for (int i = 0; i < 16; ++i) {
      palette_[3 * i] = static_cast<uint8_t>(i);
      palette_[3 * i + 1] = static_cast<uint8_t>(100 + i);
      palette_[3 * i + 2] = static_cast<uint8_t>(200 - i);
    }
  }
};

// Repeats the formula of SetUp instead of reading palette_, because the case table is built
// outside any fixture. The two must change together, and only indices 0 to 15 have matching
// palette entries.
std::vector<uint8_t> triples(std::initializer_list<int> indices) {
  std::vector<uint8_t> out;
  for (int i : indices) {
    out.push_back(static_cast<uint8_t>(i));
    out.push_back(static_cast<uint8_t>(100 + i));
    out.push_back(static_cast<uint8_t>(200 - i));
  }
  return out;
}

// For 1-bit and 4-bit sources `output` is longer than `count` asks for, as expansion runs on to a
// multiple of 8 pixels. Three 1-bit pixels fill 8 indices or 24 RGB bytes, so the row buffer needs
// that room.
struct ExpandCase {
  const char* name;
  int32_t bits;
  int32_t count;
  int32_t depth;  // the Image's depth before the call
  int32_t flags;
  std::vector<uint8_t> input;
  int32_t result;
  std::vector<uint8_t> output;  // the buffer's first bytes afterwards; the rest stays
};

const ExpandCase kExpandCases[] = {
    // 3 pixels 1, 0, 1, then the byte's five padding pixels 1, 0, 0, 1, 1.
    {"1-bit 3 pixels to RGB", 1, 3, 24, 0, {0xB3}, 1, triples({1, 0, 1, 1, 0, 0, 1, 1})},
    {"1-bit 3 pixels to indices", 1, 3, 8, 0, {0xB3}, 1, {1, 0, 1, 1, 0, 0, 1, 1}},
    {"1-bit 9 pixels to indices",
     1,
     9,
     8,
     0,
     {0x80, 0x7F},
     1,
     {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
    {"4-bit 5 pixels to indices",
     4,
     5,
     8,
     0,
     {0x12, 0x34, 0x5F, 0xAB},
     1,
     {1, 2, 3, 4, 5, 15, 10, 11}},
    {"4-bit 5 pixels to RGB",
     4,
     5,
     24,
     0,
     {0x12, 0x34, 0x5F, 0xAB},
     1,
     triples({1, 2, 3, 4, 5, 15, 10, 11})},
    {"8-bit to RGB", 8, 3, 24, 0, {7, 0, 15}, 1, triples({7, 0, 15})},
    {"8-bit to indices stays", 8, 3, 8, 0, {7, 0, 15}, 1, {7, 0, 15}},
    {"32-bit drops byte 0", 32, 2, 24, 0, {9, 10, 20, 30, 1, 2, 3, 4}, 1, {10, 20, 30, 2, 3, 4}},
    {"32-bit blue first", 32, 2, 24, 4, {9, 10, 20, 30, 1, 2, 3, 4}, 1, {30, 20, 10, 4, 3, 2}},
    {"24-bit stays", 24, 2, 24, 0, {1, 2, 3, 4, 5, 6}, 1, {1, 2, 3, 4, 5, 6}},
    {"24-bit blue first", 24, 2, 24, 4, {1, 2, 3, 4, 5, 6}, 1, {3, 2, 1, 6, 5, 4}},
    {"16-bit to RGB stays", 16, 2, 24, 4, {1, 2, 3, 4}, 1, {1, 2, 3, 4}},
    {"24-bit to indices refused", 24, 2, 8, 0, {1, 2, 3, 4, 5, 6}, 0, {1, 2, 3, 4, 5, 6}},
    {"32-bit to indices refused", 32, 1, 8, 4, {9, 10, 20, 30}, 0, {9, 10, 20, 30}},
};

TEST_F(ExpandRowTest, ExpandsEveryFormatInItsOwnBuffer) {
  for (const ExpandCase& c : kExpandCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> buffer(64, kGuard);
    std::copy(c.input.begin(), c.input.end(), buffer.begin());
    // The tail is compared with this copy and not with the guard alone, since a row can shrink:
    // two 32-bit pixels take 8 bytes but leave 6, and bytes 6 and 7 must still hold the input's 3
    // and 4.
    const std::vector<uint8_t> before = buffer;
    image_.imageDepth = c.depth;
    EXPECT_EQ(expandRow(buffer.data(), c.count, c.bits, &image_, c.flags), c.result);
    EXPECT_EQ(image_.imageDepth, c.depth);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.output.size()), c.output);
    // Nothing written past the expanded row.
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + c.output.size(), buffer.end()),
              std::vector<uint8_t>(before.begin() + c.output.size(), before.end()));
  }
}

TEST_F(ExpandRowTest, TheFirstRowDecidesTheDepth) {
  const struct {
    int32_t bits;
    int32_t flags;
    int32_t depth;
  } cases[] = {{1, 0, 8},  {4, 0, 8},  {8, 0, 8},  {24, 0, 24}, {32, 0, 24}, {16, 0, 24},
               {1, 1, 24}, {4, 1, 24}, {8, 1, 24}, {24, 1, 24}, {4, 6, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, flags " << c.flags);
    uint8_t buffer[64] = {};
    // Depth 0 means not yet decided, so it is reset for each case. Flag bit 0 forces 24 even for
    // indexed sources, whereas flags 6 leave a 4-bit source at 8.
    image_.imageDepth = 0;
    EXPECT_EQ(expandRow(buffer, 4, c.bits, &image_, c.flags), 1);
    EXPECT_EQ(image_.imageDepth, c.depth);
  }
}

TEST_F(ExpandRowTest, ImportOfARefusedRowStoresNothing) {
  uint8_t buffer[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  image_.imageDepth = 8;
  EXPECT_EQ(importRow(buffer, 4, 2, 24, 0, &image_, 0), 0);
  EXPECT_EQ(image_.pixels, nullptr);
  EXPECT_EQ(image_.imageWidth, 0);
}

TEST_F(ExpandRowTest, ImportExpandsThenStores) {
  // Two 1-bit rows of 3 pixels, bottom row first, into an 8-bit Image.
  uint8_t rows[2][24] = {{0xA0}, {0x60}};
  for (int32_t y = 0; y < 2; ++y) {
    // The first call finds depth 0 and settles on 8. Source row 0 (0xA0, pixels 1, 0, 1) lands in
    // Image row 1, and 0x60 (0, 1, 1) in row 0. The assertion stops the test before the reads
    // below could go through null pixels.
    ASSERT_EQ(importRow(rows[y], 3, 2, 1, y, &image_, kImportBottomUp), 1);
  }
  EXPECT_EQ(image_.imageDepth, 8);
  EXPECT_EQ(image_.imageWidth, 3);
  EXPECT_EQ(image_.stride, 4);
  const uint8_t expected[2][3] = {{0, 1, 1}, {1, 0, 1}};
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(indexAt(x, y), expected[y][x]) << x << ", " << y;
    EXPECT_EQ(indexAt(3, y), 0) << "padding stays zero";
  }
}

}  // namespace
