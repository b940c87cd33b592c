// The raster operations as a host reaches them: through an opened device's
// slots, in each output mode the open can choose.
#include <memory>

#include "driver/codes.h"
#include "tests/raster/raster_test_support.h"
#include "tests/support/test_host.h"

namespace {

// Opens a simulated device through TestHost, creates rasters and calls the operations through the
// DeviceRecord's slots, then inspects pixels, depth values and driverState. Options and the WinG
// orientation are set before the open, and renderBegin comes before any fill or copy, because
// those slots draw into the current target rather than into a raster passed as destination. SetUp
// records the live GDI objects before a host exists; the release check compares against that count
// once the host has gone out of scope.
class RasterSlotsTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    objects_ = winsimLiveObjects(nullptr);
  }
  // Attaches `host` to `device` and opens it with `options`.
  static bool openWith(TestHost& host, const char* device, const std::vector<OpenOption>& options) {
    if (!host.attach(device)) return false;
    // The options go in between attach and open, so that open finds them in place. A failed attach
    // returns before either step.
    host.options() = options;
    return host.open() == 1;
  }
  // Call this after the TestHost is destroyed: an open device and its rasters still hold blocks
  // and GDI objects, which would be counted as left over.
  void expectEverythingReleased() {
    EXPECT_EQ(newBlocks(), 0);
    EXPECT_EQ(winsimLiveObjects(nullptr), objects_);
  }
  int objects_ = 0;
};

enum class Storage { MemoryDib, DibSection, WinGTopDown, WinGBottomUp };

struct OpenCase {
  const char* device;
  std::vector<OpenOption> options;
  int recommended;  // the orientation WinG recommends
  Storage storage;
};

TEST_F(RasterSlotsTest, EachOutputModeMakesItsStorageAndDrawsIntoIt) {
  // Option 1000 with value 0 turns the DIB section into a memory DIB. For WinG the recommendation
  // decides unless option 1003 is given, whose sign then wins: -5 makes rows top-down although
  // WinG recommends 1, and 9 makes them bottom-up although it recommends -1.
  const OpenCase cases[] = {
      {"MSWindows", {}, -1, Storage::DibSection},
      {"MSWindows", {{1000, 0}}, -1, Storage::MemoryDib},
      {"MSWindowsWinG", {}, -1, Storage::WinGTopDown},
      {"MSWindowsWinG", {}, 1, Storage::WinGBottomUp},
      {"MSWindowsWinG", {{1003, -5}}, 1, Storage::WinGTopDown},
      {"MSWindowsWinG", {{1003, 9}}, -1, Storage::WinGBottomUp},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << " with " << c.options.size()
                                    << " options, WinG recommends " << c.recommended);
    winsimSetWinGOrientation(c.recommended);
    {
      TestHost host;
      ASSERT_TRUE(openWith(host, c.device, c.options));
      DeviceRecord* device = host.device();
      // The width of 37 is deliberately not a multiple of 4: rows are padded to 40 bytes, which
      // imageWidth and the stride report, while drawing below covers the 37 columns asked for.
      HostRaster* made = host.createRaster(37, 20);
      ASSERT_NE(made, nullptr);
      Raster& raster = made->raster;
      Image& image = made->image;
      const RasterBacking* backing = image.backing;
      ASSERT_NE(backing, nullptr);
      EXPECT_EQ(image.imageWidth, 40);
      EXPECT_EQ(image.imageHeight, 20);
      EXPECT_EQ(image.imageDepth, 8);
      const bool topDown = c.storage == Storage::WinGTopDown;
      EXPECT_EQ(image.stride, topDown ? 40 : -40);
      // In bottom-up storage the top row is the last one in memory, 19 * 40 = 760 bytes in, and
      // the negative stride leads down to the start of the block.
      EXPECT_EQ(image.pixels, topDown ? backing->bits : backing->bits + 19 * 40);
      // The flag marks bottom-up WinG storage specifically; memory DIBs and DIB sections also have
      // a stride of -40 but do not carry it.
      EXPECT_EQ((image.imageFlags & kImageBottomUpWinG) != 0, c.storage == Storage::WinGBottomUp);
      if (c.storage == Storage::MemoryDib) {
        // A memory DIB has no DC, so the raster's handle is its bitmap header; the other kinds
        // hand out the DC their bitmap belongs to.
        EXPECT_EQ(raster.deviceHandle, backing->bitmapInfo);
        EXPECT_EQ(backing->dc, nullptr);
      } else {
        EXPECT_EQ(raster.deviceHandle, backing->dc);
        EXPECT_NE(backing->bitmap, nullptr);
      }

      // Render begin, a fill beside kept content, a depth clear.
      raster.windowX = 3;
      raster.projection = kProjectionParallel;
      device->renderBegin(&raster, 0);
      EXPECT_EQ(driverState.currentRowTable, raster.rowTable);
      EXPECT_EQ(driverState.handlerMask, 5);
      // This raster only supplies the colour index. The pixels land in the raster given to
      // renderBegin, which is why the check reads that one's rowTable.
      LocalRaster colour;
      colour.raster.colourIndex = 77;
      PixelRect all = {0, 0, 37, 20};
      device->fillRect(&colour.raster, &all);
      colour.raster.colourIndex = 12;
      // Rectangles are x, y, width, height, so this one covers columns 5 to 13 and rows 2 to 4.
      PixelRect inner = {5, 2, 9, 3};
      device->fillRect(&colour.raster, &inner);
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 37; ++x) {
          const bool inside = x >= 5 && x < 14 && y >= 2 && y < 5;
          ASSERT_EQ(raster.rowTable[y][x], inside ? 12 : 77) << x << "," << y;
        }
      }
      for (int i = 0; i < 37 * 20; ++i) driverState.zBuffer[i] = 0xFFFFFFFFu;
      PixelRect depth = {1, 1, 3, 2};
      device->clearDepthRect(&depth);
      // The pitch is in bytes and an entry takes four, so this is the row step in entries. The
      // rectangle covers columns 1 to 3 of rows 1 and 2; the four checks look at its first and
      // last pixel and at the neighbour just outside each.
      const int32_t zWidth = driverState.zBufferPitch / 4;
      EXPECT_EQ(driverState.zBuffer[zWidth + 0], 0xFFFFFFFFu);
      EXPECT_EQ(driverState.zBuffer[zWidth + 1], 0u);
      EXPECT_EQ(driverState.zBuffer[2 * zWidth + 3], 0u);
      EXPECT_EQ(driverState.zBuffer[2 * zWidth + 4], 0xFFFFFFFFu);
    }
    expectEverythingReleased();
  }
}

TEST_F(RasterSlotsTest, CopySlotsMovePixelsInAndOut) {
  {
    TestHost host;
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
    DeviceRecord* device = host.device();
    HostRaster* made = host.createRaster(8, 4);
    ASSERT_NE(made, nullptr);
    device->renderBegin(&made->raster, 0);

    uint8_t sourcePixels[4][8];
    for (int y = 0; y < 4; ++y) {
      // Values run from 0 to 55 without repeating, so a pixel that lands in the wrong place cannot
      // match by chance.
      for (int x = 0; x < 8; ++x) sourcePixels[y][x] = static_cast<uint8_t>(16 * y + x);
    }
    Image source{};
    source.pixels = &sourcePixels[0][0];
    source.stride = 8;
    CopySource from{};
    from.image = &source;
    PixelRect whole = {0, 0, 8, 4};
    device->copyRect(&from, &whole, 0, 0);

    uint8_t outPixels[4][8] = {};
    Image out{};
    out.pixels = &outPixels[0][0];
    out.stride = 8;
    EXPECT_EQ(device->copyRasterToImage(&made->raster, &out), &out);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) EXPECT_EQ(outPixels[y][x], sourcePixels[y][x]) << x << "," << y;
    }
    // The slot takes the address of the pointer and frees the block behind it; the block count in
    // the final check would show it otherwise.
    void* block = heapAlloc(16);
    device->releaseBlock(&block);
  }
  expectEverythingReleased();
}

// Within one raster a copy reads every source pixel before it is
// overwritten, whichever way the rectangles overlap and whichever way the
// rows are stored.
TEST_F(RasterSlotsTest, CopiesWithinOneRasterNeverSmear) {
  // The two storages keep their rows in opposite memory order, so a copy that picks its direction
  // by address and one that picks it by row number are both put to the test.
  const OpenCase storages[] = {
      {"MSWindows", {{1000, 0}}, -1, Storage::MemoryDib},
      {"MSWindowsWinG", {}, -1, Storage::WinGTopDown},
  };
  struct Move {
    PixelRect source;
    int32_t x, y;
  } moves[] = {
      {{0, 0, 8, 5}, 0, 1},  // one row down
      {{1, 0, 6, 4}, 2, 2},  // down and right
      {{2, 1, 6, 3}, 0, 3},  // down and left
      {{0, 1, 8, 5}, 0, 0},  // up
      {{0, 0, 6, 6}, 2, 0},  // right along the same rows
      {{2, 2, 6, 3}, 0, 2},  // left along the same rows
  };
  for (const OpenCase& c : storages) {
    winsimSetWinGOrientation(c.recommended);
    TestHost host;
    ASSERT_TRUE(openWith(host, c.device, c.options));
    DeviceRecord* device = host.device();
    HostRaster* made = host.createRaster(8, 6);
    ASSERT_NE(made, nullptr);
    Raster& raster = made->raster;
    device->renderBegin(&raster, 0);
    CopySource self{};
    // Source and current target are the same pixels, which is what makes the rectangles overlap.
    self.image = &made->image;
    for (const Move& m : moves) {
      SCOPED_TRACE(testing::Message() << c.device << ": (" << m.source.x << ", " << m.source.y
                                      << ") " << m.source.width << " x " << m.source.height
                                      << " to (" << m.x << ", " << m.y << ")");
      uint8_t before[6][8];
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
          // The raster is refilled for each move, so one move's result does not become the next
          // one's input.
          before[y][x] = static_cast<uint8_t>(16 * y + x);
          raster.rowTable[y][x] = before[y][x];
        }
      }
      PixelRect source = m.source;
      device->copyRect(&self, &source, m.x, m.y);
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
          // Maps a target pixel back to its origin. For the move from (1, 0) to (2, 2), pixel (2,
          // 2) comes from (1, 0). Outside the target these indices can be negative, as -1 for x =
          // 0, so before[sy][sx] is read only when inTarget holds.
          const int sx = x - m.x + m.source.x;
          const int sy = y - m.y + m.source.y;
          const bool inTarget =
              x >= m.x && x < m.x + m.source.width && y >= m.y && y < m.y + m.source.height;
          ASSERT_EQ(raster.rowTable[y][x], inTarget ? before[sy][sx] : before[y][x])
              << x << "," << y;
        }
      }
    }
  }
  expectEverythingReleased();
}

// Destroying a raster whose DC cannot take its previous bitmap back still
// deletes the bitmap: the DC goes first, and with it the selection.
TEST_F(RasterSlotsTest, DestroyReleasesTheBitmapWhenTheOldOneCannotBeSelectedBack) {
  for (const char* deviceName : {"MSWindows", "MSWindowsWinG"}) {
    SCOPED_TRACE(deviceName);
    {
      TestHost host;
      ASSERT_EQ(host.attachAndOpen(deviceName), 1);
      // Counted after the open, so the device's own objects are part of the baseline and only the
      // raster's remain to be accounted for.
      const int objects = winsimLiveObjects(nullptr);
      HostRaster* made = host.createRaster(16, 8);
      ASSERT_NE(made, nullptr);
      EXPECT_GT(winsimLiveObjects(nullptr), objects);
      // Armed after the raster is made, so the call that fails is the first SelectObject during
      // the destroy.
      winsimFailCall("SelectObject", 1);
      host.destroyRaster(made);
      EXPECT_EQ(winsimLiveObjects(nullptr), objects);
    }
    expectEverythingReleased();
  }
}

// A raster without pixels is made soundly in mode 1 and over host pixels; in
// modes 2 and 3 the platform refuses its bitmap, and nothing is left behind.
TEST_F(RasterSlotsTest, ZeroSizedRastersAreMadeWhereTheirStorageAllowsIt) {
  const struct {
    const char* name;
    const char* device;
    std::vector<OpenOption> options;
    int32_t needsStorage;
    bool made;
  } cases[] = {
      {"memory DIB", "MSWindows", {{1000, 0}}, 1, true},
      {"host pixels", "MSWindows", {}, 0, true},
      {"DIB section", "MSWindows", {}, 1, false},
      {"WinG", "MSWindowsWinG", {}, 1, false},
  };
  const int32_t sizes[][2] = {{0, 10}, {10, 0}, {0, 0}};
  for (const auto& c : cases) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << size[0] << " x " << size[1]);
      {
        TestHost host;
        ASSERT_TRUE(openWith(host, c.device, c.options));
        DeviceRecord* device = host.device();
        HostRaster* made = host.createRaster(size[0], size[1], c.needsStorage);
        ASSERT_EQ(made != nullptr, c.made);
        if (!made) continue;
        EXPECT_NE(made->raster.rowTable, nullptr);
        if (c.needsStorage) {
          // Rounding up to a multiple of 4 keeps 0 at 0 and turns 10 into 12, so the stride is 0
          // or -12.
          EXPECT_EQ(made->image.imageWidth, (size[0] + 3) & ~3);
          EXPECT_EQ(made->image.imageHeight, size[1]);
          EXPECT_EQ(made->image.stride, -((size[0] + 3) & ~3));
          ASSERT_NE(made->image.backing, nullptr);
          EXPECT_EQ(headerOf(made->image).biHeight, size[1]);
        }
        device->renderBegin(&made->raster, 0);
        EXPECT_EQ(driverState.clipLimitX, size[0] << 16);
        EXPECT_EQ(driverState.clipLimitY, size[1] << 16);
        PixelRect all = {0, 0, size[0], size[1]};
        // The rectangle is empty in at least one direction, so the fill has to return without a
        // pixel to write.
        device->fillRect(&made->raster, &all);
        host.destroyRaster(made);
      }
      expectEverythingReleased();
    }
  }
}

TEST_F(RasterSlotsTest, TheZBufferCoversTheLargestRasterSoFar) {
  {
    TestHost host;
    ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
    HostRaster* wide = host.createRaster(640, 100);
    ASSERT_NE(wide, nullptr);
    HostRaster* tall = host.createRaster(100, 480);
    ASSERT_NE(tall, nullptr);
    // Width and height grow separately: 640 comes from the first raster and 480 from the second,
    // though neither is 640 x 480.
    EXPECT_EQ(driverState.zBufferPitch, 640 * 4);
    EXPECT_EQ(driverState.zBufferRows, 480);
    host.destroyRaster(wide);
    host.destroyRaster(tall);
    // Destroying the rasters does not shrink the buffer's recorded size.
    EXPECT_EQ(driverState.zBufferRows, 480);
  }
  expectEverythingReleased();
}

}  // namespace
