// What the raster tests share: a host-side raster record, a fixture that
// starts every test from the load values of DriverState and a clean
// simulated machine, and readers for the storage the driver made.
#ifndef ZADI_TESTS_RASTER_RASTER_TEST_SUPPORT_H
#define ZADI_TESTS_RASTER_RASTER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "driver/heap.h"
#include "driver/records.h"
#include "driver/state.h"
#include "platform/winsim.h"
#include "raster/raster_ops.h"
#include "raster/zbuffer.h"

// A Raster and its Image as a host allocates them: zeroed, linked.
struct LocalRaster {
  Raster raster{};
  Image image{};
  explicit LocalRaster(int32_t width = 0, int32_t height = 0, int32_t needsStorage = 1) {
    raster.image = &image;
    raster.width = width;
    raster.height = height;
    raster.needsStorage = needsStorage;
  }
  uint8_t* pixel(int32_t x, int32_t y, int32_t bytesPerPixel = 1) const {
    return image.pixels + static_cast<intptr_t>(y) * image.stride + x * bytesPerPixel;
  }
};

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsimReset();
    heapFailAt(0);
    driverState = DriverState();
    liveBlocks_ = heapLiveBlocks();
  }
  void TearDown() override {
    heapFailAt(0);
    freeZBuffer();
    driverState = DriverState();
  }
  // Blocks allocated since SetUp and not freed.
  int newBlocks() const { return heapLiveBlocks() - liveBlocks_; }

 private:
  int liveBlocks_ = 0;
};

// The header and colour table the driver wrote for a raster.
inline BITMAPINFOHEADER headerOf(const Image& image) {
  BITMAPINFOHEADER header;
  std::memcpy(&header, image.backing->bitmapInfo, sizeof header);
  return header;
}
inline const uint8_t* colourTableOf(const Image& image) {
  return reinterpret_cast<const uint8_t*>(image.backing->bitmapInfo) + 40;
}
inline uint32_t tableWord(const uint8_t* table, int index) {
  uint32_t word;
  std::memcpy(&word, table + 4 * index, 4);
  return word;
}
inline uint16_t tableHalf(const uint8_t* table, int index) {
  uint16_t half;
  std::memcpy(&half, table + 2 * index, 2);
  return half;
}

// Distinct colours in the driver's palette arrays: entry i is (i, 255 - i, i ^ 0x5A).
inline void fillDriverPalette() {
  for (int i = 0; i < 256; ++i) {
    driverState.PaletteRed[i] = static_cast<uint8_t>(i);
    driverState.PaletteGreen[i] = static_cast<uint8_t>(255 - i);
    driverState.PaletteBlue[i] = static_cast<uint8_t>(i ^ 0x5A);
  }
}

// Expects entries 10 to 245 of an RGBQUAD table to be fillDriverPalette's.
inline void expectDriverColours(const uint8_t* table) {
  for (int i = 10; i <= 245; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[4 * i], static_cast<uint8_t>(i ^ 0x5A));
    EXPECT_EQ(table[4 * i + 1], static_cast<uint8_t>(255 - i));
    EXPECT_EQ(table[4 * i + 2], static_cast<uint8_t>(i));
    EXPECT_EQ(table[4 * i + 3], 0);
  }
}

// The colour fillDriverPalette gives index i, as a window shows it (0x00RRGGBB).
inline DWORD driverColour(int i) {
  return (static_cast<DWORD>(i) << 16) | (static_cast<DWORD>(255 - i) << 8) |
         static_cast<DWORD>(i ^ 0x5A);
}

// A logical palette of 256 entries, entry i = (255 - i, i, 0x80).
inline HPALETTE makeTestPalette() {
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 256;
  auto* entries = reinterpret_cast<PALETTEENTRY*>(block.data() + offsetof(LOGPALETTE, palPalEntry));
  for (int i = 0; i < 256; ++i) {
    entries[i] = {static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0x80, 0};
  }
  return CreatePalette(palette);
}

// The lines of the simulated machine's call log that start with `name` and "(".
inline std::vector<std::string> logLines(const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream log(winsimCallLog());
  for (std::string line; std::getline(log, line);) {
    if (line.compare(0, name.size() + 1, name + "(") == 0) lines.push_back(line);
  }
  return lines;
}

// Copies a raster's memory DC into a new window of its size with BitBlt and
// returns the window's pixels at the top-left and bottom-left corners.
struct CornerColours {
  DWORD top, bottom;
};
inline CornerColours showThroughBitBlt(HDC rasterDc, int32_t width, int32_t height) {
  HWND window = winsimCreateWindow(width, height);
  HDC windowDc = GetDC(window);
  BitBlt(windowDc, 0, 0, width, height, rasterDc, 0, 0, SRCCOPY);
  const CornerColours corners = {winsimWindowPixel(window, 0, 0),
                                 winsimWindowPixel(window, 0, height - 1)};
  ReleaseDC(window, windowDc);
  winsimDestroyWindow(window);
  return corners;
}

// Makes `target` the current render target through both render begins.
inline void beginTarget(LocalRaster& target) {
  driverState.previousRenderBegin = rendererRenderBegin;
  deviceRenderBegin(&target.raster, 0);
}

// The failure tests of an output mode whose storage is a bitmap in a DC,
// over that mode's fixture and its create and destroy: what was live once
// set up is counted, so that a failed creation, or a creation and destroy,
// can be shown to leave nothing behind.
template <class ModeTest, int32_t (*create)(Raster*, int32_t, int32_t), void (*destroy)(Raster*)>
class StorageFailureTest : public ModeTest {
 protected:
  void SetUp() override {
    ModeTest::SetUp();
    driverState.paletteHandle = makeTestPalette();
    growZBuffer(64, 64);  // so that only the call's own blocks count
    blocks_ = this->newBlocks();
    objects_ = winsimLiveObjects(nullptr);
  }
  // After a failed creation the Image and Raster are also as the host left
  // them; after a destroy the host's copies of pixels and handle stay.
  void expectNothingLeft(const LocalRaster& r, bool failed = true) {
    EXPECT_EQ(this->newBlocks(), blocks_);
    EXPECT_EQ(winsimLiveObjects(nullptr), objects_);
    EXPECT_EQ(r.raster.rowTable, nullptr);
    EXPECT_EQ(r.image.backing, nullptr);
    if (!failed) return;
    EXPECT_EQ(r.image.pixels, nullptr);
    EXPECT_EQ(r.image.stride, 0);
    EXPECT_EQ(r.raster.deviceHandle, nullptr);
  }
  // Each of `functions` fails once in turn: every creation fails and undoes itself.
  void expectEachFailingCallUndoesTheCreation(std::initializer_list<const char*> functions) {
    for (const char* function : functions) {
      SCOPED_TRACE(function);
      LocalRaster r(20, 10);
      winsimFailCall(function, 1);
      EXPECT_EQ(create(&r.raster, 20, 10), 0);
      expectNothingLeft(r);
    }
  }
  // The nth allocation fails, for n from 1 until a creation succeeds.
  void expectEachFailingAllocationUndoesTheCreation() {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(n);
      LocalRaster r(20, 10);
      heapFailAt(n);
      const int32_t result = create(&r.raster, 20, 10);
      heapFailAt(0);
      if (result == 1) {
        EXPECT_GT(n, 3);  // RowTable, RasterBacking and header block each failed
        destroy(&r.raster);
        expectNothingLeft(r, false);
        break;
      }
      EXPECT_EQ(result, 0);
      expectNothingLeft(r);
      ASSERT_LT(n, 10);
    }
  }
  int blocks_ = 0, objects_ = 0;
};

#endif
