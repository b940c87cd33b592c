// storeImageRow and emitResampledRow: direct storage, the box filter to the
// texture size against an independent area-weighted reference, strips of
// square frames, bottom-up rows, and sizes that cannot be had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "image_fixture.h"

namespace {

class StoreImageRowTest : public ImageTest {};

// A deterministic busy pattern: every channel differs from its neighbours.
Rgb busy(int32_t x, int32_t y) {
  const uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
  return {static_cast<uint8_t>(h >> 7), static_cast<uint8_t>(h >> 15),
          static_cast<uint8_t>((x * 7 + y * 3) & 0xFF)};
}

// The area-weighted mean of the source over destination pixel (i, j), in
// double precision: a frame of `frameHeight` source rows maps to `rows`
// destination rows.
Rgb referenceMean(const SourcePattern& source, int32_t width, int32_t frameHeight, int32_t columns,
                  int32_t rows, int32_t i, int32_t j) {
  const int32_t frame = j / rows;
  const double sx = static_cast<double>(width) / columns;
  const double sy = static_cast<double>(frameHeight) / rows;
  const double x0 = i * sx, x1 = (i + 1) * sx;
  const double y0 = (j % rows) * sy, y1 = (j % rows + 1) * sy;
  double sum[3] = {0, 0, 0};
  for (int32_t y = static_cast<int32_t>(y0); y < frameHeight && y < y1; ++y) {
    const double wy = std::fmin(y + 1.0, y1) - std::fmax(static_cast<double>(y), y0);
    for (int32_t x = static_cast<int32_t>(x0); x < width && x < x1; ++x) {
      const double w = wy * (std::fmin(x + 1.0, x1) - std::fmax(static_cast<double>(x), x0));
      const Rgb c = source(x, frame * frameHeight + y);
      sum[0] += w * c.r;
      sum[1] += w * c.g;
      sum[2] += w * c.b;
    }
  }
  const double area = sx * sy;
  return {static_cast<uint8_t>(std::lround(sum[0] / area)),
          static_cast<uint8_t>(std::lround(sum[1] / area)),
          static_cast<uint8_t>(std::lround(sum[2] / area))};
}

int worstDifference(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST_F(StoreImageRowTest, DirectStorageCopiesEachRowAtItsDepth) {
  for (int32_t depth : {8, 24}) {
    SCOPED_TRACE(depth);
    heapFree(image_.pixels);
    image_ = {};
    image_.imageDepth = depth;
    const int32_t width = 5, height = 3;
    const int32_t bytes = depth / 8 * width;
    std::vector<uint8_t> row(bytes + 8, 0xEE);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t k = 0; k < bytes; ++k) row[k] = static_cast<uint8_t>(10 * y + k + 1);
      ASSERT_EQ(storeImageRow(row.data(), width, height, y, &image_, 0), 1);
    }
    EXPECT_EQ(image_.imageWidth, width);
    EXPECT_EQ(image_.imageHeight, height);
    EXPECT_EQ(image_.stride, depth == 8 ? 8 : 16);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* stored = image_.pixels + y * image_.stride;
      for (int32_t k = 0; k < bytes; ++k) EXPECT_EQ(stored[k], 10 * y + k + 1);
      for (int32_t k = bytes; k < image_.stride; ++k) EXPECT_EQ(stored[k], 0) << "padding";
    }
  }
}

TEST_F(StoreImageRowTest, BottomUpRowsLandFromTheLastRowInBothPaths) {
  const SourcePattern byRow = [](int32_t, int32_t y) {
    return Rgb{static_cast<uint8_t>(10 + y), 0, 0};
  };
  // Direct: source row 0 is the last destination row.
  image_.imageDepth = 24;
  ASSERT_TRUE(importRgb(4, 3, byRow, kImportBottomUp));
  EXPECT_EQ(rgbAt(0, 2).r, 10);
  EXPECT_EQ(rgbAt(0, 0).r, 12);
  heapFree(image_.pixels);
  image_ = {};
  // Resampled 64 -> 128: source row 0 becomes destination rows 127 and 126.
  ASSERT_TRUE(importRgb(64, 64, byRow, kImportScale | kImportBottomUp));
  for (int32_t y = 0; y < 128; ++y) EXPECT_EQ(rgbAt(5, y).r, 10 + (127 - y) / 2) << y;
}

TEST_F(StoreImageRowTest, HalvingGivesTheTruncatedMeanOfEachBlock) {
  // Blocks of components 1, 2, 2, 2 give 1; the busy pattern elsewhere.
  const SourcePattern source = [](int32_t x, int32_t y) {
    if (x < 2 && y < 2) {
      const uint8_t v = x == 0 && y == 0 ? 1 : 2;
      return Rgb{v, v, v};
    }
    return busy(x, y);
  };
  ASSERT_TRUE(importRgb(256, 256, source, kImportScale));
  ASSERT_EQ(image_.imageWidth, 128);
  ASSERT_EQ(image_.imageHeight, 128);
  EXPECT_EQ(image_.imageDepth, 24);
  EXPECT_EQ(image_.stride, 384);
  EXPECT_EQ(rgbAt(0, 0), (Rgb{1, 1, 1}));
  for (int32_t j = 0; j < 128; ++j) {
    for (int32_t i = 0; i < 128; ++i) {
      int sum[3] = {0, 0, 0};
      for (int32_t k = 0; k < 4; ++k) {
        const Rgb c = source(2 * i + (k & 1), 2 * j + (k >> 1));
        sum[0] += c.r;
        sum[1] += c.g;
        sum[2] += c.b;
      }
      const Rgb expected = {static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4),
                            static_cast<uint8_t>(sum[2] / 4)};
      ASSERT_EQ(rgbAt(i, j), expected) << i << ", " << j;
    }
  }
}

TEST_F(StoreImageRowTest, DoublingRepeatsEachPixelInATwoByTwoBlock) {
  ASSERT_TRUE(importRgb(64, 64, busy, kImportScale));
  for (int32_t j = 0; j < 128; ++j) {
    for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(rgbAt(i, j), busy(i / 2, j / 2)) << i << ", " << j;
  }
}

TEST_F(StoreImageRowTest, AStripOfSquareFramesKeepsItsFrames) {
  // 32 x 96: three frames, each scaled by 4 on its own into a 128 x 384 Image.
  ASSERT_TRUE(importRgb(32, 96, busy, kImportScale));
  ASSERT_EQ(image_.imageWidth, 128);
  ASSERT_EQ(image_.imageHeight, 384);
  EXPECT_EQ(image_.stride, 384);
  for (int32_t j = 0; j < 384; ++j) {
    for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(rgbAt(i, j), busy(i / 4, j / 4)) << i << ", " << j;
  }
}

TEST_F(StoreImageRowTest, AnUnevenSourceBecomesOneTextureWithItsLastRowWritten) {
  const SourcePattern grey = [](int32_t, int32_t) { return Rgb{200, 90, 30}; };
  ASSERT_TRUE(importRgb(100, 150, grey, kImportScale));
  ASSERT_EQ(image_.imageWidth, 128);
  ASSERT_EQ(image_.imageHeight, 128);
  // The last destination row comes from the final flush of the sums.
  for (int32_t j : {0, 64, 126, 127}) {
    for (int32_t i : {0, 50, 127}) {
      EXPECT_LE(worstDifference(rgbAt(i, j), grey(i, j)), 1) << i << ", " << j << rgbAt(i, j);
    }
  }
}

// Worst difference of any component from the reference over the Image.
int worstAgainstReference(const Image& image, const SourcePattern& source, int32_t width,
                          int32_t height) {
  const bool frames = height % width == 0 && height > width;
  const int32_t frameHeight = frames ? width : height;
  int worst = 0;
  for (int32_t j = 0; j < image.imageHeight; ++j) {
    const uint8_t* row = image.pixels + static_cast<ptrdiff_t>(j) * image.stride;
    for (int32_t i = 0; i < image.imageWidth; ++i) {
      const Rgb expected = referenceMean(source, width, frameHeight, 128, 128, i, j);
      worst =
          std::max(worst, worstDifference({row[3 * i], row[3 * i + 1], row[3 * i + 2]}, expected));
    }
  }
  return worst;
}

TEST_F(StoreImageRowTest, ResamplingStaysWithinOneOfTheAreaWeightedMean) {
  // Power-of-two ratios either way, frames, and small odd ratios.
  const struct {
    int32_t width, height;
  } sizes[] = {{256, 256}, {512, 512}, {1024, 1024}, {2048, 2048}, {64, 64}, {32, 32},
               {128, 128}, {32, 96},   {16, 512},    {1, 1},       {77, 77}, {300, 200}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    heapFree(image_.pixels);
    image_ = {};
    ASSERT_TRUE(importRgb(size.width, size.height, busy, kImportScale));
    EXPECT_LE(worstAgainstReference(image_, busy, size.width, size.height), 1);
  }
}

TEST_F(StoreImageRowTest, OddRatiosStayWithinTheRoundingOfTheirWeights) {
  // The box weights and the normalisation are held in 8.8, so odd ratios
  // drift from the mean by a few steps, more as the box grows (the
  // normalisation of a 1000-pixel source rounds to 4/256 from 4.19/256).
  const struct {
    int32_t width, height;
    int tolerance;
  } sizes[] = {{100, 150, 3}, {129, 129, 3}, {255, 255, 3}, {127, 381, 3},   {3, 5, 3},
               {7, 700, 3},   {333, 333, 3}, {640, 480, 8}, {1000, 1000, 14}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    heapFree(image_.pixels);
    image_ = {};
    ASSERT_TRUE(importRgb(size.width, size.height, busy, kImportScale));
    EXPECT_LE(worstAgainstReference(image_, busy, size.width, size.height), size.tolerance);
  }
}

TEST_F(StoreImageRowTest, ImpossibleSizesStoreNothing) {
  std::vector<uint8_t> row(64, 1);
  const struct {
    const char* name;
    int32_t count, height, depth, flags, textureWidth;
  } cases[] = {
      {"zero width", 0, 4, 8, 0, 128},
      {"zero height", 4, 0, 8, 0, 128},
      {"negative width", -4, 4, 24, 0, 128},
      {"block past 32 bits", 0x10000, 0x10000, 8, 0, 128},
      {"stride past 32 bits", 0x30000000, 1, 24, 0, 128},
      {"resampled source too wide for 16.16", 0x8000, 4, 24, 1, 128},
      {"resampled source too high for 16.16", 4, 0x8000, 24, 1, 128},
      {"texture wider than the sums", 4, 4, 24, 1, 257},
      {"no texture width", 4, 4, 24, 1, 0},
      {"resampled rows into an 8-bit Image", 4, 4, 8, 1, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    image_ = {};
    image_.imageDepth = c.depth;
    host_.device.textureWidth = c.textureWidth;
    EXPECT_EQ(storeImageRow(row.data(), c.count, c.height, 0, &image_, c.flags), 0);
    EXPECT_EQ(image_.pixels, nullptr);
  }
}

TEST_F(StoreImageRowTest, AFailedBlockRefusesEveryRow) {
  std::vector<uint8_t> row(12, 1);
  image_.imageDepth = 24;
  heapFailAt(1);
  EXPECT_EQ(storeImageRow(row.data(), 4, 2, 0, &image_, kImportScale), 0);
  EXPECT_EQ(image_.pixels, nullptr);
}

TEST_F(StoreImageRowTest, RowsBeyondAnExistingImageAreNotWritten) {
  // The host's Image already has a 2 x 2 block: a longer or later row must
  // stay inside it.
  uint8_t block[2 * 8 + 4] = {};
  image_.pixels = block;
  image_.imageWidth = 2;
  image_.imageHeight = 2;
  image_.imageDepth = 24;
  image_.stride = 8;
  std::vector<uint8_t> row(3 * 6, 0x55);
  EXPECT_EQ(storeImageRow(row.data(), 6, 6, 0, &image_, 0), 1);
  EXPECT_EQ(storeImageRow(row.data(), 6, 6, 5, &image_, 0), 1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(block[k], 0x55);
  for (int k = 6; k < int(sizeof block); ++k) EXPECT_EQ(block[k], 0) << k;
  image_.pixels = nullptr;
}

}  // namespace
