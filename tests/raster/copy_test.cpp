// copyRect into the current target, copyRasterToImage out of a raster, and
// releaseBlock.
#include <vector>

#include "tests/raster/raster_test_support.h"

namespace {

// A host image of width x height pixels, top-down or bottom-up, each byte
// holding a value derived from its position and a seed.
struct HostImage {
  std::vector<uint8_t> memory;
  // Its pixel pointer leads into memory above, so a copied HostImage would still point at the
  // original's bytes.
  Image image{};
  HostImage(int32_t widthBytes, int32_t height, bool bottomUp, uint8_t seed) {
    // The odd padding makes a copy that confuses width with stride, or assumes aligned rows, land
    // on the wrong bytes.
    const int32_t stride = widthBytes + 3;  // padded, deliberately not a multiple of 4
    memory.assign(static_cast<size_t>(stride) * height, 0);
    image.imageWidth = widthBytes;
    image.imageHeight = height;
    image.stride = bottomUp ? -stride : stride;
    // Bottom-up starts at the last row in memory and steps back by a negative stride, so y = 0 is
    // the top row in both layouts and at() needs no special case.
    image.pixels = bottomUp ? memory.data() + stride * (height - 1) : memory.data();
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < widthBytes; ++x) *at(x, y) = value(x, y, seed);
    }
  }
  uint8_t* at(int32_t x, int32_t y) { return image.pixels + y * image.stride + x; }
  static uint8_t value(int32_t x, int32_t y, uint8_t seed) {
    // Neighbours differ by 7 and rows by 31, wrapping at 256, so a shifted copy shows up. With
    // seed 0x40, x = 2 and y = 1 it is 64 + 14 + 31 = 109.
    return static_cast<uint8_t>(seed + x * 7 + y * 31);
  }
};

// Gives each test a memory-backed raster as the current target, filled with 0xEE so that untouched
// bytes can be recognised. Tests that never call makeTarget still run the same TearDown, so
// destroying a raster without a DIB has to be harmless.
class CopyTest : public RasterTest {
 protected:
  void makeTarget(int32_t width, int32_t height) {
    target_.raster.width = width;
    target_.raster.height = height;
    ASSERT_EQ(rasterCreateMemoryDib(&target_.raster, width, height), 1);
    for (int y = 0; y < height; ++y)
      std::memset(target_.pixel(0, y), 0xEE, target_.image.imageWidth);
    // Made current only once its storage exists, since copyRect writes to whatever target is
    // current.
    beginTarget(target_);
  }
  void TearDown() override {
    // Runs again after tests that destroy the target themselves, so a second destroy must do
    // nothing.
    rasterDestroyMemoryDib(&target_.raster);
    RasterTest::TearDown();
  }
  LocalRaster target_;
};

TEST_F(CopyTest, CopyRectPlacesTheSourceRectangleAtThePoint) {
  struct Case {
    int32_t rendererDepth;
    bool bottomUp;
    PixelRect rect;
    int32_t x, y;
  };
  // The cases mix both depths and both row orders with copies that touch the edges: one pixel into
  // the last corner at 31,11, a full 16-bit target, and a rectangle that ends exactly at 32 and
  // 12.
  const Case cases[] = {
      {8, false, {0, 0, 5, 3}, 0, 0},   {8, true, {3, 2, 9, 4}, 10, 5},
      {8, false, {1, 0, 1, 1}, 31, 11}, {16, false, {2, 1, 6, 3}, 4, 2},
      {16, true, {0, 0, 16, 12}, 0, 0}, {8, true, {5, 7, 27, 5}, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.rendererDepth << " at " << c.x << "," << c.y);
    driverState.rendererDepth = c.rendererDepth;
    const int32_t bytes = c.rendererDepth == 8 ? 1 : 2;
    makeTarget(32, 12);
    HostImage source(32, 12, c.bottomUp, 0x40);
    CopySource from{};
    from.image = &source.image;
    PixelRect rect = c.rect;
    copyRect(&from, &rect, c.x, c.y);
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 32; ++x) {
        // x counts bytes while the rectangle and the point are in pixels, so horizontal values are
        // scaled by the pixel size. In the fourth case, byte 8 of row 2 has dx = 0 and dy = 0 and
        // must hold source byte 4 of row 1.
        const int32_t dx = x - c.x * bytes, dy = y - c.y;
        const bool inside = dx >= 0 && dx < c.rect.width * bytes && dy >= 0 && dy < c.rect.height;
        const uint8_t expected =
            inside ? HostImage::value(c.rect.x * bytes + dx, c.rect.y + dy, 0x40) : 0xEE;
        ASSERT_EQ(*target_.pixel(x, y), expected) << x << "," << y;
      }
    }
    // Each case makes its own target, so this one is freed before the next pass.
    rasterDestroyMemoryDib(&target_.raster);
  }
}

TEST_F(CopyTest, CopyRectWithinTheTargetDoesNotSmear) {
  driverState.rendererDepth = 8;
  makeTarget(32, 2);
  for (int x = 0; x < 32; ++x) *target_.pixel(x, 0) = static_cast<uint8_t>(x);
  CopySource self{};
  self.image = &target_.image;
  PixelRect rect = {0, 0, 20, 1};
  // Source columns 0 to 19 overlap destination columns 3 to 22. A plain forward copy would read
  // bytes it had already overwritten and repeat the first three values along the row.
  copyRect(&self, &rect, 3, 0);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(*target_.pixel(x, 0), x);
  for (int x = 3; x < 23; ++x) EXPECT_EQ(*target_.pixel(x, 0), x - 3) << x;
  for (int x = 23; x < 32; ++x) EXPECT_EQ(*target_.pixel(x, 0), x);
}

TEST_F(CopyTest, EmptyCopyRectCopiesNothing) {
  driverState.rendererDepth = 8;
  makeTarget(16, 4);
  HostImage source(16, 4, false, 1);
  CopySource from{};
  from.image = &source.image;
  // Zero and negative sizes both count as empty, in either direction.
  const PixelRect empty[] = {{0, 0, 0, 4}, {0, 0, 4, 0}, {0, 0, -1, 4}, {0, 0, 4, -3}};
  for (PixelRect rect : empty) {
    copyRect(&from, &rect, 0, 0);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 16; ++x) ASSERT_EQ(*target_.pixel(x, y), 0xEE) << x << "," << y;
    }
  }
}

TEST_F(CopyTest, CopyRasterToImageCopiesEveryRowTopFirst) {
  for (int32_t depth : {8, 16}) {
    SCOPED_TRACE(depth);
    driverState.rendererDepth = depth;
    const int32_t bytes = depth == 8 ? 1 : 2;
    LocalRaster r(7, 5, /*needsStorage=*/0);
    HostImage pixels(7 * bytes, 5, /*bottomUp=*/true, 0x10);
    // The raster has no storage of its own and borrows the host pixels, which must outlive it.
    r.image = pixels.image;
    // One byte wider than the source, so a copy that took its width from the target would
    // overwrite the extra column. The different seed tells copied bytes from untouched ones.
    HostImage out(7 * bytes + 1, 5, /*bottomUp=*/false, 0xA0);
    EXPECT_EQ(copyRasterToImage(&r.raster, &out.image), &out.image);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7 * bytes; ++x) {
        ASSERT_EQ(*out.at(x, y), HostImage::value(x, y, 0x10)) << x << "," << y;
      }
      // The target's extra column is left alone.
      ASSERT_EQ(*out.at(7 * bytes, y), HostImage::value(7 * bytes, y, 0xA0));
    }
  }
}

TEST_F(CopyTest, CopyRasterToImageNullCasesReturnNullAndCopyNothing) {
  driverState.rendererDepth = 8;
  LocalRaster r(4, 4, /*needsStorage=*/0);
  HostImage pixels(4, 4, false, 1);
  r.image = pixels.image;
  HostImage out(4, 4, false, 0x80);
  // Shares everything with out except the pixel pointer, so that alone causes the refusal.
  Image noPixels = out.image;
  noPixels.pixels = nullptr;
  LocalRaster blank(4, 4, 0);  // its Image has no pixels
  LocalRaster imageless(4, 4, 0);
  imageless.raster.image = nullptr;

  EXPECT_EQ(copyRasterToImage(nullptr, &out.image), nullptr);
  EXPECT_EQ(copyRasterToImage(&r.raster, nullptr), nullptr);
  EXPECT_EQ(copyRasterToImage(&r.raster, &noPixels), nullptr);
  EXPECT_EQ(copyRasterToImage(&blank.raster, &out.image), nullptr);
  EXPECT_EQ(copyRasterToImage(&imageless.raster, &out.image), nullptr);
  // Checked once after all five calls, as a write by any of them would remain visible.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(*out.at(x, y), HostImage::value(x, y, 0x80));
  }
}

TEST_F(CopyTest, CopyRasterToImageOfAnEmptyRasterReturnsTheImageUntouched) {
  driverState.rendererDepth = 8;
  HostImage pixels(4, 4, false, 1);
  HostImage out(4, 4, false, 0x80);
  const int32_t sizes[][2] = {{0, 4}, {4, 0}, {-2, 4}, {4, -1}};
  for (const auto& size : sizes) {
    // The emptiness comes from the raster's own size; the image lent to it is a full 4 x 4. Unlike
    // the null cases, this returns the target image and not null.
    LocalRaster r(size[0], size[1], 0);
    r.image = pixels.image;
    EXPECT_EQ(copyRasterToImage(&r.raster, &out.image), &out.image);
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(*out.at(x, y), HostImage::value(x, y, 0x80));
  }
}

TEST_F(CopyTest, ReleaseBlockFreesTheBlockAndLeavesThePointer) {
  void* block = heapAlloc(32);
  ASSERT_NE(block, nullptr);
  void* location = block;
  const int before = newBlocks();
  releaseBlock(&location);
  EXPECT_EQ(newBlocks(), before - 1);
  // Only the block is freed. The caller's pointer keeps its old value, so it must not be used or
  // released again; here it is only compared.
  EXPECT_EQ(location, block);
  void* none = nullptr;
  // A null pointer at the location is accepted and frees nothing.
  releaseBlock(&none);
  EXPECT_EQ(newBlocks(), before - 1);
}

}  // namespace
