// Raster storage in output mode 1 (a packed DIB in one heap block) and the
// creation steps every mode shares: ZBuffer growth, RowTable, sizes, failures.
#include <climits>
#include <cstring>

#include "tests/raster/raster_test_support.h"

namespace {

// Checks rasters whose header, colour table and pixels share one heap block, and the steps around
// that block. Most of the cleanup tests grow the ZBuffer first and then take a block count,
// because the ZBuffer outlives the rasters and would otherwise blur the comparison. From there a
// creation with its own storage adds three blocks and its destroy returns them. Failed allocations
// and bad sizes must bring the count back to the same baseline.
class MemoryDibTest : public RasterTest {};

TEST_F(MemoryDibTest, RoundsWidthToFourAndLaysOutABottomUpBlock) {
  struct Case {
    int32_t width, height, w4;
  };
  // Widths on both sides of a multiple of four: 639 and 640 both give 640, while 641 gives 644.
  // Heights are not rounded.
  const Case cases[] = {{1, 1, 4}, {2, 3, 4}, {3, 2, 4},     {4, 5, 4},       {5, 1, 8},
                        {7, 7, 8}, {8, 2, 8}, {639, 3, 640}, {640, 480, 640}, {641, 2, 644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    LocalRaster r(c.width, c.height);
    ASSERT_EQ(rasterCreateMemoryDib(&r.raster, c.width, c.height), 1);
    const RasterBacking* backing = r.image.backing;
    ASSERT_NE(backing, nullptr);
    auto* block = reinterpret_cast<uint8_t*>(backing->bitmapInfo);
    EXPECT_EQ(r.image.imageWidth, c.w4);
    EXPECT_EQ(r.image.imageHeight, c.height);
    EXPECT_EQ(r.image.imageDepth, 8);
    EXPECT_EQ(r.image.stride, -c.w4);
    // The pixels follow the 40-byte header and 256 table entries of 4 bytes: 40 + 1024 = 1064.
    EXPECT_EQ(backing->bits, block + 1064);
    // For 2 x 3 the top row starts at 1064 + 2 * 4 = 1072, and the negative stride leads down to
    // 1064.
    EXPECT_EQ(r.image.pixels, block + 1064 + (c.height - 1) * c.w4);
    // There is no DC in this mode, so the device handle is the address of the packed DIB itself.
    EXPECT_EQ(r.raster.deviceHandle, block);
    EXPECT_EQ(backing->dc, nullptr);
    EXPECT_EQ(backing->stretchWidth, -1);
    EXPECT_EQ(backing->stretchHeight, -1);
    EXPECT_NE(r.raster.rowTable, nullptr);
    // Every byte of every row is inside the block (the sanitizer checks it).
    for (int32_t y = 0; y < c.height; ++y) std::memset(r.pixel(0, y), y, c.w4);
    // Each row was filled with its own number, so the first stored byte must come from the bottom
    // row. For 480 rows that is 479, kept as its low byte, 223.
    EXPECT_EQ(backing->bits[0], static_cast<uint8_t>(c.height - 1));

    const BITMAPINFOHEADER header = headerOf(r.image);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, c.w4);
    EXPECT_EQ(header.biHeight, c.height);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, static_cast<DWORD>(c.w4 * c.height));
    EXPECT_EQ(header.biXPelsPerMeter, 1);
    EXPECT_EQ(header.biYPelsPerMeter, 1);
    EXPECT_EQ(header.biClrUsed, 256u);
    EXPECT_EQ(header.biClrImportant, 256u);
    rasterDestroyMemoryDib(&r.raster);
  }
}

TEST_F(MemoryDibTest, ColourTableHoldsIndicesOnAPaletteDisplay) {
  // The driver colours are loaded although the table should hold plain indices, so colours written
  // by mistake would show up.
  fillDriverPalette();
  LocalRaster r(16, 4);
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 16, 4), 1);
  const uint8_t* table = colourTableOf(r.image);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(tableHalf(table, i), i) << i;
  rasterDestroyMemoryDib(&r.raster);
}

TEST_F(MemoryDibTest, ColourTableHoldsTheDriverColoursOnATrueColourDisplay) {
  // This setting is the one difference from the index test above; it switches the table to 4-byte
  // colours.
  driverState.paletteDevice = 0;
  fillDriverPalette();
  LocalRaster r(16, 4);
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 16, 4), 1);
  const uint8_t* table = colourTableOf(r.image);
  expectDriverColours(table);
  for (int i : {0, 5, 9, 246, 250, 255}) EXPECT_EQ(tableWord(table, i), 0u) << i;
  rasterDestroyMemoryDib(&r.raster);
}

TEST_F(MemoryDibTest, SetsTheStaleBitAndKeepsTheHostsOtherFlags) {
  LocalRaster r(8, 8);
  // The host's flags include the WinG bit, which creation must clear, and two others it must keep
  // while it adds the stale bit.
  r.image.imageFlags = kImageTouched | kImageBottomUpWinG | 0x100;
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 8, 8), 1);
  EXPECT_EQ(r.image.imageFlags, kImageTouched | kImageRowTableStale | 0x100);
  rasterDestroyMemoryDib(&r.raster);
}

TEST_F(MemoryDibTest, HostSuppliedPixelsGetOnlyARowTable) {
  // Already larger than the 8 x 8 raster, so the ZBuffer adds no block to the count below.
  growZBuffer(64, 64);
  const int before = newBlocks();
  uint8_t pixels[64];
  LocalRaster r(8, 8, /*needsStorage=*/0);
  r.image.pixels = pixels;
  r.image.stride = 8;
  r.image.imageHeight = 8;
  // An arbitrary address that differs from pixels, so an overwritten handle would be noticed.
  r.raster.deviceHandle = &pixels[3];
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 8, 8), 1);
  EXPECT_EQ(newBlocks(), before + 1);
  EXPECT_NE(r.raster.rowTable, nullptr);
  EXPECT_EQ(r.image.pixels, pixels);
  EXPECT_EQ(r.image.stride, 8);
  EXPECT_EQ(r.image.backing, nullptr);
  EXPECT_EQ(r.raster.deviceHandle, &pixels[3]);
  EXPECT_EQ(r.image.imageFlags, kImageRowTableStale);
  rasterDestroyMemoryDib(&r.raster);
  EXPECT_EQ(newBlocks(), before);
  EXPECT_EQ(r.raster.rowTable, nullptr);
  // The pixels belong to the host, here an array on the stack, so destroy must neither free them
  // nor clear the pointer.
  EXPECT_EQ(r.image.pixels, pixels);
}

TEST_F(MemoryDibTest, ZBufferOnlyGrowsToCoverEveryRaster) {
  // Neither of the first two rasters covers the other, so width and height have to grow
  // independently, to 640 x 480.
  LocalRaster wide(640, 100), tall(100, 480), small(50, 50);
  ASSERT_EQ(rasterCreateMemoryDib(&wide.raster, 640, 100), 1);
  EXPECT_EQ(driverState.zBufferPitch, 640 * 4);
  EXPECT_EQ(driverState.zBufferRows, 100);
  ASSERT_EQ(rasterCreateMemoryDib(&tall.raster, 100, 480), 1);
  // The second raster is narrower, yet the pitch stays at 640 entries of 4 bytes; a pitch cut to
  // 100 would be too short for the first raster, which is still live.
  EXPECT_EQ(driverState.zBufferPitch, 640 * 4);
  EXPECT_EQ(driverState.zBufferRows, 480);
  const uint32_t* grown = driverState.zBuffer;
  ASSERT_NE(grown, nullptr);
  rasterDestroyMemoryDib(&wide.raster);
  rasterDestroyMemoryDib(&tall.raster);
  // Destroying leaves it; a smaller raster does not replace it.
  ASSERT_EQ(rasterCreateMemoryDib(&small.raster, 50, 50), 1);
  EXPECT_EQ(driverState.zBuffer, grown);
  EXPECT_EQ(driverState.zBufferPitch, 640 * 4);
  EXPECT_EQ(driverState.zBufferRows, 480);
  // Its last entry is inside the block.
  driverState.zBuffer[640 * 480 - 1] = 7;
  rasterDestroyMemoryDib(&small.raster);
  EXPECT_EQ(newBlocks(), 1);  // the ZBuffer
}

TEST_F(MemoryDibTest, ZBufferThatCannotGrowStaysForTheRastersThatUseIt) {
  LocalRaster first(64, 32), second(128, 32);
  ASSERT_EQ(rasterCreateMemoryDib(&first.raster, 64, 32), 1);
  const uint32_t* kept = driverState.zBuffer;
  const int before = newBlocks();
  // 128 is wider than the 64 covered so far, so this creation needs a larger ZBuffer, and its
  // first allocation is refused.
  heapFailAt(1);
  EXPECT_EQ(rasterCreateMemoryDib(&second.raster, 128, 32), 0);
  // The first raster still depends on this buffer, so the old block, pitch and row count must
  // survive the failed growth together.
  EXPECT_EQ(driverState.zBuffer, kept);
  EXPECT_EQ(driverState.zBufferPitch, 64 * 4);
  EXPECT_EQ(driverState.zBufferRows, 32);
  EXPECT_EQ(newBlocks(), before);
  EXPECT_EQ(second.raster.rowTable, nullptr);
  rasterDestroyMemoryDib(&first.raster);
}

TEST_F(MemoryDibTest, EveryFailedAllocationLeavesNothingBehind) {
  // The ZBuffer already covers the raster, so only this call's blocks count.
  growZBuffer(32, 32);
  const int before = newBlocks();
  uint8_t hostByte = 0;
  uint8_t* hostValue = &hostByte;  // whatever the host left there: never freed
  // Each pass lets one more allocation succeed before the failure: n = 1, 2 and 3 must fail, and
  // the first success ends the loop. The limit of 10 stops it if creation keeps failing.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    LocalRaster r(20, 10);
    // A non-null starting value shows that a failed creation sets rowTable to null itself and does
    // not pass the host's pointer to the heap.
    r.raster.rowTable = &hostValue;
    heapFailAt(n);
    const int32_t result = rasterCreateMemoryDib(&r.raster, 20, 10);
    // Disarmed at once, because after a successful creation the nth failure may still be pending
    // and could hit a later allocation.
    heapFailAt(0);
    if (result == 1) {
      EXPECT_GT(n, 3);  // RowTable, RasterBacking and block all failed once
      rasterDestroyMemoryDib(&r.raster);
      EXPECT_EQ(newBlocks(), before);
      break;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(newBlocks(), before);
    EXPECT_EQ(r.raster.rowTable, nullptr);
    EXPECT_EQ(r.image.backing, nullptr);
    EXPECT_EQ(r.image.pixels, nullptr);
    EXPECT_EQ(r.raster.deviceHandle, nullptr);
    ASSERT_LT(n, 10);
  }
}

TEST_F(MemoryDibTest, UnsoundSizesFailWithNothingAllocated) {
  growZBuffer(16, 16);
  const uint32_t* zBuffer = driverState.zBuffer;
  const int before = newBlocks();
  struct Case {
    int32_t width, height;
  };
  // With -1 x 0 the product is zero, so a check on the product alone would miss it. INT32_MAX - 2
  // overflows when rounded up to four. 46341 squared is 2147488281, just above INT32_MAX, and 1 x
  // INT32_MAX overflows once the width becomes 4.
  const Case cases[] = {
      {-1, 10},       {10, -5},           {-1, 0},        {0, -1},        {INT32_MIN, 4},
      {INT32_MAX, 1}, {INT32_MAX - 2, 2}, {65536, 65536}, {1, INT32_MAX}, {46341, 46341}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    LocalRaster r(c.width, c.height);
    EXPECT_EQ(rasterCreateMemoryDib(&r.raster, c.width, c.height), 0);
    EXPECT_EQ(newBlocks(), before);
    EXPECT_EQ(r.raster.rowTable, nullptr);
    EXPECT_EQ(r.image.backing, nullptr);
    // A rejected size must not have grown the ZBuffer on the way, so its address, pitch and rows
    // are compared too.
    EXPECT_EQ(driverState.zBuffer, zBuffer);
    EXPECT_EQ(driverState.zBufferPitch, 16 * 4);
    EXPECT_EQ(driverState.zBufferRows, 16);
  }
}

TEST_F(MemoryDibTest, DestroyFreesStorageAndRowTable) {
  growZBuffer(32, 32);
  const int before = newBlocks();
  LocalRaster r(30, 20);
  ASSERT_EQ(rasterCreateMemoryDib(&r.raster, 30, 20), 1);
  // The three blocks are the RowTable, the RasterBacking and the packed DIB.
  EXPECT_EQ(newBlocks(), before + 3);
  rasterDestroyMemoryDib(&r.raster);
  EXPECT_EQ(newBlocks(), before);
  EXPECT_EQ(r.raster.rowTable, nullptr);
  EXPECT_EQ(r.image.backing, nullptr);
}

}  // namespace
