// Images into 15- and 16-bit pixels, and the depth dispatch of convertImage.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "driver/heap.h"
#include "image/convert.h"
#include "tests/support/direct_driver_fixture.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

class ConvertImageTest : public DirectDriverTest {
 protected:
  void TearDown() override {
    heapFree(destination_.pixels);
    DirectDriverTest::TearDown();
  }

  // A 24-bit source of these rows, each `pad` bytes longer than it needs.
  void makeRgbSource(const std::vector<std::vector<Rgb>>& rows, int32_t pad = 0) {
    const int32_t width = static_cast<int32_t>(rows[0].size());
    const int32_t stride = 3 * width + pad;
    sourceBytes_.assign(static_cast<size_t>(stride) * rows.size(), 0xEE);
    for (size_t y = 0; y < rows.size(); ++y) {
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* p = &sourceBytes_[y * stride + 3 * x];
        p[0] = rows[y][x].r;
        p[1] = rows[y][x].g;
        p[2] = rows[y][x].b;
      }
    }
    source_ = {};
    source_.pixels = sourceBytes_.data();
    source_.imageWidth = width;
    source_.imageHeight = static_cast<int32_t>(rows.size());
    source_.imageDepth = 24;
    source_.stride = stride;
  }

  // A 24-bit source of that size without pixels, for the size rules.
  void makeSizedSource(int32_t width, int32_t height) {
    source_ = {};
    source_.imageWidth = width;
    source_.imageHeight = height;
    source_.imageDepth = 24;
  }

  uint16_t word(int32_t x, int32_t y) const {
    uint16_t w;
    std::memcpy(&w, destination_.pixels + y * destination_.stride + 2 * x, sizeof w);
    return w;
  }

  Image source_ = {};
  Image destination_ = {};
  std::vector<uint8_t> sourceBytes_;
};

struct PixelCase {
  Rgb colour;
  uint16_t word16;
  uint16_t word15;
};

// Rounded to the nearest step of each precision, saturating; 0 is stored as 1.
const PixelCase kPixelCases[] = {
    {{0, 0, 0}, 1, 1},
    {{255, 255, 255}, 0xFFFF, 0x7FFF},
    {{251, 253, 251}, 0xFFFF, 0x7FFF},
    {{3, 1, 3}, 1, 1},
    {{255, 0, 0}, 0xF800, 0x7C00},
    {{0, 255, 0}, 0x07E0, 0x03E0},
    {{0, 0, 255}, 0x001F, 0x001F},
    {{8, 4, 8}, 0x0821, 0x0421},
    {{0, 2, 0}, 0x0020, 1},  // green rounds by 2 at 6 bits, by 4 at 5 bits
    {{4, 0, 0}, 0x0800, 0x0400},
};

TEST_F(ConvertImageTest, PacksEachPixelAtBothDepths) {
  std::vector<Rgb> row;
  for (const PixelCase& c : kPixelCases) row.push_back(c.colour);
  for (int32_t depth : {15, 16}) {
    SCOPED_TRACE(depth);
    setDepth(depth);
    makeRgbSource({row});
    heapFree(destination_.pixels);
    destination_ = {};
    ASSERT_EQ(convertImage(&source_, &destination_, 0), &destination_);
    EXPECT_EQ(destination_.imageDepth, depth);
    for (size_t x = 0; x < row.size(); ++x) {
      EXPECT_EQ(word(static_cast<int32_t>(x), 0),
                depth == 16 ? kPixelCases[x].word16 : kPixelCases[x].word15)
          << "pixel " << x;
    }
  }
}

TEST_F(ConvertImageTest, DestinationTakesTheSourceSizeWithPaddedRows) {
  setDepth(16);
  // Width 3: 6 bytes a row, padded to 8. Source rows have 5 spare bytes.
  makeRgbSource({{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, {{40, 0, 0}, {50, 0, 0}, {60, 0, 0}}}, 5);
  destination_.imageFlags = 0x100;
  ASSERT_EQ(convertImage(&source_, &destination_, 0), &destination_);
  EXPECT_EQ(destination_.imageWidth, 3);
  EXPECT_EQ(destination_.imageHeight, 2);
  EXPECT_EQ(destination_.stride, 8);
  EXPECT_EQ(destination_.imageDepth, 16);
  EXPECT_EQ(destination_.imageFlags, 0x100u | 0x1u | 0x2u);
  EXPECT_EQ(word(0, 1), ((40 + 4) & 0xF8) << 8);
  EXPECT_EQ(word(2, 1), ((60 + 4) & 0xF8) << 8);
}

TEST_F(ConvertImageTest, IndexedSourcesAreReadThroughTheirPalette) {
  setDepth(16);
  uint8_t palette[256 * 3] = {};
  palette[3 * 7 + 0] = 255;  // index 7: red
  palette[3 * 9 + 2] = 255;  // index 9: blue
  // Bottom-up: row 0 is the last in memory, the stride negative.
  uint8_t indices[2][4] = {{9, 9, 0, 0}, {7, 9, 0, 0}};
  source_ = {};
  source_.pixels = indices[1];
  source_.imageWidth = 2;
  source_.imageHeight = 2;
  source_.imageDepth = 8;
  source_.stride = -4;
  source_.palette = palette;
  ASSERT_EQ(convertImage(&source_, &destination_, 0), &destination_);
  EXPECT_EQ(word(0, 0), 0xF800);
  EXPECT_EQ(word(1, 0), 0x001F);
  EXPECT_EQ(word(0, 1), 0x001F);
  EXPECT_EQ(destination_.stride, 4);
}

// A pitch of 0 (widths 0, -1 and -2 give rows of no bytes) needs no block:
// the destination takes the source's size with null pixels, whatever the
// height.
TEST_F(ConvertImageTest, ZeroPitchGivesNullPixelsAndSucceeds) {
  struct Case {
    int32_t width, height;
  } cases[] = {{0, 5}, {0, 0}, {0, -3}, {-1, 4}, {-2, 4}, {-1, -1}, {0, INT32_MIN}};
  for (int32_t depth : {15, 16}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", " << c.width << " x " << c.height);
      setDepth(depth);
      const int32_t live = heapLiveBlocks();
      makeSizedSource(c.width, c.height);
      destination_ = {};
      destination_.pixels = reinterpret_cast<uint8_t*>(&source_);  // must be replaced
      destination_.stride = 99;
      EXPECT_EQ(convertImage(&source_, &destination_, 0), &destination_);
      EXPECT_EQ(destination_.pixels, nullptr);
      EXPECT_EQ(destination_.stride, 0);
      EXPECT_EQ(destination_.imageWidth, c.width);
      EXPECT_EQ(destination_.imageHeight, c.height);
      EXPECT_EQ(destination_.imageDepth, depth);
      EXPECT_EQ(destination_.imageFlags, 0x3u);
      EXPECT_EQ(heapLiveBlocks(), live);
    }
  }
}

TEST_F(ConvertImageTest, FailedAllocationLeavesTheDestinationButItsFlag) {
  setDepth(16);
  makeRgbSource({{{1, 2, 3}, {4, 5, 6}}});
  destination_ = {};
  destination_.imageWidth = 77;
  destination_.stride = 78;
  destination_.imageDepth = 79;
  heapFailAt(1);
  EXPECT_EQ(convertImage(&source_, &destination_, 0), nullptr);
  EXPECT_EQ(destination_.pixels, nullptr);
  EXPECT_EQ(destination_.imageWidth, 77);
  EXPECT_EQ(destination_.stride, 78);
  EXPECT_EQ(destination_.imageDepth, 79);
  EXPECT_EQ(destination_.imageFlags, 0x2u);
}

// Sizes are the host's: a negative or overflowing size must not turn into a
// small block that the rows are then written past.
TEST_F(ConvertImageTest, ImpossibleSizesFailWithoutAllocating) {
  setDepth(16);
  struct Case {
    int32_t width, height;
  } cases[] = {{-10, 2}, {-3, 4}, {4, -1}, {0x10000000, 8}, {0x7FFFFFFF, 1}, {0x4000, 0x10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const int32_t live = heapLiveBlocks();
    makeSizedSource(c.width, c.height);
    destination_ = {};
    EXPECT_EQ(convertImage(&source_, &destination_, 0), nullptr);
    EXPECT_EQ(destination_.pixels, nullptr);
    EXPECT_EQ(destination_.imageWidth, 0);
    EXPECT_EQ(heapLiveBlocks(), live);
  }
}

TEST_F(ConvertImageTest, UnsupportedDepthsOnlySetTheTouchedFlag) {
  makeRgbSource({{{1, 2, 3}}});
  for (int32_t depth : {1, 2, 24, 32}) {
    SCOPED_TRACE(depth);
    setDepth(depth);
    const int32_t live = heapLiveBlocks();
    destination_ = {};
    destination_.imageWidth = 5;
    EXPECT_EQ(convertImage(&source_, &destination_, 0), nullptr);
    EXPECT_EQ(destination_.imageFlags, 0x2u);
    EXPECT_EQ(destination_.imageWidth, 5);
    EXPECT_EQ(destination_.pixels, nullptr);
    EXPECT_EQ(heapLiveBlocks(), live);
  }
}

}  // namespace
