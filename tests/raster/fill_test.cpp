// fillRect writes exactly its rectangle, at 8 and 16 bits per pixel.
#include <algorithm>
#include <vector>

#include "tests/raster/raster_test_support.h"

namespace {

constexpr uint8_t kBackground = 0xEE;

struct Rect {
  int32_t x, y, width, height;
};

// Every left edge phase against the row's 4-byte alignment, short and long
// runs, single pixels, full rows.
const Rect kRects[] = {
    {6, 1, 3, 2},  {0, 0, 1, 1},  {1, 2, 1, 3},  {2, 0, 2, 1},  {3, 4, 5, 2},  {5, 1, 16, 3},
    {4, 0, 17, 1}, {7, 3, 33, 4}, {1, 0, 40, 1}, {0, 0, 48, 8}, {47, 7, 1, 1}, {9, 5, 38, 3},
    {2, 6, 20, 2}, {3, 0, 45, 8}, {0, 2, 48, 3}, {0, 7, 48, 1},
};

class FillTest : public RasterTest {
 protected:
  // A 48 x 8 raster of driver storage (bottom-up) filled with the background.
  void makeTarget() {
    ASSERT_EQ(rasterCreateMemoryDib(&target_.raster, 48, 8), 1);
    for (int y = 0; y < 8; ++y) std::memset(target_.pixel(0, y), kBackground, 48);
    beginTarget(target_);
  }
  void TearDown() override {
    rasterDestroyMemoryDib(&target_.raster);
    RasterTest::TearDown();
  }
  LocalRaster target_{48, 8};
};

TEST_F(FillTest, WritesExactlyTheRectangleAtEightBits) {
  makeTarget();
  LocalRaster colour;
  colour.raster.colourIndex = 0x1A7;  // only the low byte is the index
  colour.raster.colourValue = 0x55;   // not used at 8 bits
  for (const Rect& rect : kRects) {
    SCOPED_TRACE(testing::Message()
                 << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height);
    for (int y = 0; y < 8; ++y) std::memset(target_.pixel(0, y), kBackground, 48);
    PixelRect pixelRect = {rect.x, rect.y, rect.width, rect.height};
    fillRect(&colour.raster, &pixelRect);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 48; ++x) {
        const bool inside =
            x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        ASSERT_EQ(*target_.pixel(x, y), inside ? 0xA7 : kBackground) << x << "," << y;
      }
    }
  }
}

TEST_F(FillTest, EmptyRectanglesWriteNothing) {
  makeTarget();
  LocalRaster colour;
  colour.raster.colourIndex = 3;
  const Rect empty[] = {{4, 1, 0, 3}, {4, 1, 3, 0}, {4, 1, -2, 3}, {4, 1, 3, -1}, {0, 0, 0, 0}};
  for (const Rect& rect : empty) {
    SCOPED_TRACE(testing::Message() << rect.width << "x" << rect.height);
    PixelRect pixelRect = {rect.x, rect.y, rect.width, rect.height};
    fillRect(&colour.raster, &pixelRect);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 48; ++x) ASSERT_EQ(*target_.pixel(x, y), kBackground) << x << "," << y;
    }
  }
}

uint16_t pixel16(const LocalRaster& r, int x, int y) {
  uint16_t value;
  std::memcpy(&value, r.pixel(x, y, 2), 2);
  return value;
}

TEST_F(FillTest, WritesExactlyTheRectangleAtSixteenBits) {
  driverState.rasterDepth = 16;
  constexpr int kWidth = 48, kHeight = 8;
  struct Layout {
    int32_t rowBytes;
    bool bottomUp;
  };
  // Padded rows, and rows that touch in both orientations.
  const Layout layouts[] = {{2 * kWidth + 4, false}, {2 * kWidth, false}, {2 * kWidth, true}};
  for (const Layout& layout : layouts) {
    // Host pixels at each byte offset, so runs start at every address phase.
    for (int offset = 0; offset < 4; ++offset) {
      std::vector<uint8_t> memory(layout.rowBytes * kHeight + 4);
      LocalRaster r(kWidth, kHeight, /*needsStorage=*/0);
      r.image.pixels =
          memory.data() + offset + (layout.bottomUp ? layout.rowBytes * (kHeight - 1) : 0);
      r.image.stride = layout.bottomUp ? -layout.rowBytes : layout.rowBytes;
      r.image.imageHeight = kHeight;
      r.image.imageDepth = 16;
      ASSERT_EQ(rasterCreateMemoryDib(&r.raster, kWidth, kHeight), 1);
      beginTarget(r);
      LocalRaster colour;
      colour.raster.colourValue = 0x7BCD1234;  // only the low 16 bits are the pixel
      colour.raster.colourIndex = 9;           // not used at 16 bits
      for (const Rect& rect : kRects) {
        SCOPED_TRACE(testing::Message()
                     << "stride " << r.image.stride << ", offset " << offset << ": " << rect.x
                     << "," << rect.y << " " << rect.width << "x" << rect.height);
        std::fill(memory.begin(), memory.end(), kBackground);
        PixelRect pixelRect = {rect.x, rect.y, rect.width, rect.height};
        fillRect(&colour.raster, &pixelRect);
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            const bool inside =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            ASSERT_EQ(pixel16(r, x, y), inside ? 0x1234 : 0xEEEE) << x << "," << y;
          }
        }
        // Nothing outside the pixels either: not before them, not in row padding.
        const auto written = std::count_if(memory.begin(), memory.end(),
                                           [](uint8_t byte) { return byte != kBackground; });
        ASSERT_EQ(written, 2 * rect.width * rect.height);
      }
      rasterDestroyMemoryDib(&r.raster);
    }
  }
}

}  // namespace
