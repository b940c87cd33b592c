// clearDepthRect zeroes exactly its rectangle of the ZBuffer.
#include "tests/raster/raster_test_support.h"

namespace {

// No byte of this value is zero, so an entry that was cleared only in part matches neither
// expected result.
constexpr uint32_t kNear = 0xFFFFFFFFu;
constexpr int kWidth = 40, kRows = 6;

class DepthClearTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    // The base fixture starts with no ZBuffer, so this one has exactly kWidth entries per row,
    // which the y * kWidth + x indexing depends on.
    ASSERT_EQ(growZBuffer(kWidth, kRows), 1);
    resetDepth();
  }
  void resetDepth() {
    for (int i = 0; i < kWidth * kRows; ++i) driverState.zBuffer[i] = kNear;
  }
  uint32_t depth(int x, int y) const { return driverState.zBuffer[y * kWidth + x]; }
};

TEST_F(DepthClearTest, ClearsExactlyTheRectangle) {
  struct Rect {
    int32_t x, y, width, height;
  };
  // Odd and even left edges, single entries, full rows and the whole buffer; {39, 5, 1, 1} is the
  // very last entry, 5 * 40 + 39 = 239.
  const Rect rects[] = {{3, 1, 2, 1},  {0, 0, 1, 1},  {1, 2, 3, 2},  {2, 0, 5, 6},  {0, 0, 40, 6},
                        {39, 5, 1, 1}, {5, 3, 17, 2}, {1, 1, 38, 4}, {0, 2, 40, 3}, {0, 5, 40, 1}};
  for (const Rect& rect : rects) {
    SCOPED_TRACE(testing::Message()
                 << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height);
    // Zeros left by the previous rectangle would otherwise count as stray writes.
    resetDepth();
    PixelRect pixelRect = {rect.x, rect.y, rect.width, rect.height};
    clearDepthRect(&pixelRect);
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool inside =
            x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        ASSERT_EQ(depth(x, y), inside ? 0u : kNear) << x << "," << y;
      }
    }
  }
}

TEST_F(DepthClearTest, EmptyRectanglesClearNothing) {
  const PixelRect empty[] = {{2, 1, 0, 3}, {2, 1, 3, 0}, {2, 1, -4, 3}, {2, 1, 3, -2}};
  // Copied by value because clearDepthRect takes a pointer to a non-const PixelRect.
  for (PixelRect rect : empty) {
    SCOPED_TRACE(testing::Message() << rect.width << "x" << rect.height);
    clearDepthRect(&rect);
    for (int i = 0; i < kWidth * kRows; ++i) ASSERT_EQ(driverState.zBuffer[i], kNear) << i;
  }
}

}  // namespace
