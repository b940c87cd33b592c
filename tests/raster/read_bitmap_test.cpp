// readBitmap through an opened device's slot: GDI bitmaps of each depth read
// into the host's Images, the import flags the driver adjusts, the palette
// it copies, the packed result, and every failure on the way.
#include <functional>
#include <memory>

#include "tests/raster/raster_test_support.h"
#include "tests/support/test_host.h"

namespace {

// Raw pixel values of a device bitmap, by column and row (row 0 the top).
using RawPattern = std::function<uint32_t(int32_t x, int32_t y)>;

// A device bitmap of one plane with these pixels: rows WORD-aligned, top
// row first; 24-bit values are 0x00RRGGBB, stored blue first.
HBITMAP makeBitmap(int32_t width, int32_t height, int32_t bits, const RawPattern& pattern) {
  const int32_t rowBytes = (width * bits + 15) / 16 * 2;
  std::vector<uint8_t> data(static_cast<size_t>(rowBytes) * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = &data[static_cast<size_t>(y) * rowBytes];
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = pattern(x, y);
      switch (bits) {
        case 1:
          row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
          break;
        case 2:
          row[x / 4] |= static_cast<uint8_t>((v & 3) << (6 - 2 * (x % 4)));
          break;
        case 4:
          row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4));
          break;
        case 8:
          row[x] = static_cast<uint8_t>(v);
          break;
        default:
          for (int32_t k = 0; k < bits / 8; ++k)
            row[x * bits / 8 + k] = static_cast<uint8_t>(v >> (8 * k));
      }
    }
  }
  return CreateBitmap(width, height, 1, static_cast<UINT>(bits), data.data());
}

class ReadBitmapTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    host_ = std::make_unique<TestHost>();
    ASSERT_EQ(host_->attachAndOpen(), 1);
    dc_ = CreateCompatibleDC(nullptr);
    objects_ = winsimLiveObjects(nullptr);
    blocks_ = heapLiveBlocks();
    std::memset(palette_, 0x77, sizeof palette_);
    image_.palette = palette_;
  }
  void TearDown() override {
    heapFree(image_.pixels);
    if (bitmap_) DeleteObject(bitmap_);
    DeleteDC(dc_);
    host_.reset();
    RasterTest::TearDown();
  }

  void useBitmap(int32_t width, int32_t height, int32_t bits, const RawPattern& pattern) {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = makeBitmap(width, height, bits, pattern);
    ASSERT_NE(bitmap_, nullptr);
    objects_ = winsimLiveObjects(nullptr);
  }
  int32_t read(int32_t flags) {
    BitmapSource source = {dc_, bitmap_};
    return host_->device()->readBitmap(&source, flags, &image_);
  }
  void resetImage() {
    heapFree(image_.pixels);
    image_ = {};
    image_.palette = palette_;
  }
  // Nothing left behind but the Image's own block.
  void expectNothingLeft() {
    EXPECT_EQ(heapLiveBlocks() - blocks_, image_.pixels ? 1 : 0);
    EXPECT_EQ(winsimLiveObjects(nullptr), objects_);
  }
  uint8_t* pixel(int32_t x, int32_t y, int32_t bytes) const {
    return image_.pixels + static_cast<ptrdiff_t>(y) * image_.stride + bytes * x;
  }

  std::unique_ptr<TestHost> host_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  Image image_ = {};
  uint8_t palette_[256 * 3];
  int objects_ = 0;
  int blocks_ = 0;
};

uint32_t rgbPattern(int32_t x, int32_t y) {
  return static_cast<uint32_t>((x * 8) << 16 | (y * 8) << 8 | (x + y) * 4);
}

TEST_F(ReadBitmapTest, ThePackedResultHoldsWidthAndHeight) {
  useBitmap(640, 480, 1, [](int32_t x, int32_t) { return x & 1; });
  EXPECT_EQ(read(0), 0x028001E0);
  EXPECT_EQ(image_.imageFlags & kImageTouched, kImageTouched);
  EXPECT_EQ(image_.imageWidth, 640);
  EXPECT_EQ(image_.imageHeight, 480);
  expectNothingLeft();
}

TEST_F(ReadBitmapTest, RowsLandTopRowFirstInEachDepthClass) {
  // Top rows at 8-bit indices, or colours in red, green, blue order, whatever
  // order GDI hands them over in.
  const struct {
    const char* name;
    int32_t bits;
    int32_t depth;  // of the Image
  } cases[] = {{"1-bit", 1, 8},    {"4-bit", 4, 8},    {"8-bit", 8, 8},
               {"16-bit", 16, 24}, {"24-bit", 24, 24}, {"32-bit", 32, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetImage();
    RawPattern pattern;
    if (c.bits <= 8) {
      pattern = [&](int32_t x, int32_t y) {
        return static_cast<uint32_t>(x + 3 * y) % (1u << c.bits);
      };
    } else if (c.bits == 16) {
      pattern = [](int32_t x, int32_t y) {  // 5-6-5
        return static_cast<uint32_t>((x & 31) << 11 | (y & 63) << 5 | ((x + y) & 31));
      };
    } else {
      pattern = rgbPattern;
    }
    useBitmap(7, 5, c.bits, pattern);
    ASSERT_EQ(read(0), 7 << 16 | 5);
    ASSERT_EQ(image_.imageDepth, c.depth);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7; ++x) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const uint32_t raw = pattern(x, y);
        if (c.depth == 8) {
          EXPECT_EQ(*pixel(x, y, 1), raw);
          continue;
        }
        const uint8_t* p = pixel(x, y, 3);
        if (c.bits == 16) {
          EXPECT_EQ(p[0] >> 3, static_cast<int>(raw >> 11));
          EXPECT_EQ(p[1] >> 2, static_cast<int>((raw >> 5) & 63));
          EXPECT_EQ(p[2] >> 3, static_cast<int>(raw & 31));
        } else {
          EXPECT_EQ(p[0], (raw >> 16) & 0xFF);
          EXPECT_EQ(p[1], (raw >> 8) & 0xFF);
          EXPECT_EQ(p[2], raw & 0xFF);
        }
      }
    }
    expectNothingLeft();
  }
}

TEST_F(ReadBitmapTest, BitmapsBelowTrueColourCopyTheirColourTable) {
  const struct {
    int32_t bits;
    int entries;
  } cases[] = {{1, 2}, {4, 16}, {8, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    resetImage();
    std::memset(palette_, 0x77, sizeof palette_);
    useBitmap(4, 2, c.bits, [](int32_t, int32_t) { return 1u; });
    ASSERT_EQ(read(0), 4 << 16 | 2);
    if (c.bits == 1) {
      const uint8_t monochrome[6] = {0, 0, 0, 255, 255, 255};
      EXPECT_EQ(std::memcmp(palette_, monochrome, 6), 0);
    }
    if (c.bits == 4) {
      const uint8_t darkRed[3] = {0x80, 0, 0};  // VGA colour 1
      EXPECT_EQ(std::memcmp(palette_ + 3, darkRed, 3), 0);
    }
    for (int k = 3 * c.entries; k < 768; ++k) ASSERT_EQ(palette_[k], 0x77) << k;
  }
}

TEST_F(ReadBitmapTest, TextureLayoutClearsTheScaleFlag) {
  // An 8-bit bitmap 128 wide and 256 high is stored as it is: flags 2.
  useBitmap(128, 256, 8, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x ^ y) & 0xFF; });
  ASSERT_EQ(read(1), 128 << 16 | 256);
  EXPECT_EQ(image_.imageDepth, 8);
  EXPECT_EQ(image_.imageWidth, 128);
  EXPECT_EQ(image_.imageHeight, 256);
  EXPECT_EQ(image_.stride, 128);
  EXPECT_EQ(*pixel(5, 0, 1), 5);
  EXPECT_EQ(*pixel(3, 255, 1), (3 ^ 255) & 0xFF);
  // 128 x 200 keeps the scale flag: flags 3, a 24-bit 128 x 128 texture,
  // the bitmap's top rows still on top.
  resetImage();
  useBitmap(128, 200, 8, [](int32_t, int32_t y) { return y < 100 ? 249u : 252u; });
  ASSERT_EQ(read(1), 128 << 16 | 200);
  EXPECT_EQ(image_.imageDepth, 24);
  EXPECT_EQ(image_.imageHeight, 128);
  EXPECT_EQ(std::memcmp(pixel(9, 0, 3), palette_ + 3 * 249, 3), 0);
  EXPECT_EQ(std::memcmp(pixel(9, 127, 3), palette_ + 3 * 252, 3), 0);
  // Other widths and heights, or deeper bitmaps, are resampled.
  const struct {
    int32_t width, height, bits;
  } resampled[] = {{127, 256, 8}, {128, 256, 4}, {128, 128, 24}, {256, 256, 8}};
  for (const auto& c : resampled) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.bits << " bits");
    resetImage();
    useBitmap(c.width, c.height, c.bits, [](int32_t, int32_t) { return 1u; });
    ASSERT_EQ(read(1), c.width << 16 | c.height);
    EXPECT_EQ(image_.imageDepth, 24);
    EXPECT_EQ(image_.imageWidth, 128);
  }
}

TEST_F(ReadBitmapTest, AMonochromeRowOfThreeExpandsToWholeBytesInItsBuffer) {
  // 3 pixels a row at 24-bit output write 8 pixels (24 bytes) into the row
  // buffer: it must hold them (the sanitizer build watches).
  image_.imageDepth = 24;
  useBitmap(3, 2, 1, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x + y) & 1; });
  ASSERT_EQ(read(0), 3 << 16 | 2);
  EXPECT_EQ(image_.stride, 12);
  EXPECT_EQ(*pixel(0, 0, 3), 0);
  EXPECT_EQ(*pixel(1, 0, 3), 255);
  EXPECT_EQ(*pixel(0, 1, 3), 255);
  expectNothingLeft();
}

TEST_F(ReadBitmapTest, RefusedDepthsReturnZeroAndLeakNothing) {
  const struct {
    const char* name;
    int32_t bits;
    int32_t imageDepth;
  } cases[] = {{"16-bit into an 8-bit Image", 16, 8},
               {"24-bit into an 8-bit Image", 24, 8},
               {"32-bit into an 8-bit Image", 32, 8},
               {"2-bit, which GDI cannot read", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetImage();
    image_.imageDepth = c.imageDepth;
    useBitmap(6, 3, c.bits, [](int32_t, int32_t) { return 1u; });
    EXPECT_EQ(read(0), 0);
    EXPECT_EQ(image_.pixels, nullptr);
    expectNothingLeft();
  }
  // Four planes of one bit: read as depth class 4, which GDI refuses here.
  resetImage();
  DeleteObject(bitmap_);
  const uint8_t bits[16] = {};
  bitmap_ = CreateBitmap(8, 2, 4, 1, bits);
  objects_ = winsimLiveObjects(nullptr);
  EXPECT_EQ(read(0), 0);
  expectNothingLeft();
}

TEST_F(ReadBitmapTest, ZeroAndHugeSizes) {
  // A zero size gives GDI's 1 x 1 monochrome bitmap.
  bitmap_ = CreateBitmap(0, 0, 1, 1, nullptr);
  EXPECT_EQ(read(0), 0x00010001);
  bitmap_ = nullptr;  // stock: not ours to delete
  // 40000 wide: stored as it is, the result keeps the width's bits; it is
  // too wide for the resampler's 16.16 steps, which refuses it.
  resetImage();
  useBitmap(40000, 2, 1, [](int32_t x, int32_t) { return x & 1; });
  EXPECT_EQ(read(0), static_cast<int32_t>(40000u << 16 | 2u));
  EXPECT_EQ(*pixel(39999, 1, 1), 1);
  resetImage();
  EXPECT_EQ(read(1), 0);
  EXPECT_EQ(image_.pixels, nullptr);
  expectNothingLeft();
}

// GetObjectA's answer is not taken on trust: a width or height of 0 or
// less is refused before anything is allocated or read (a negative height
// made a success value and no pixels), and planes x bits per pixel is formed
// without 32-bit overflow, so that an answer of 46341 x 46341 is read as
// true colour.
TEST_F(ReadBitmapTest, AMisreportedBitmapIsRefusedOrReadByItsDepth) {
  const struct {
    const char* name;
    int32_t width, height;
  } refused[] = {{"negative height", 7, -4},
                 {"zero height", 7, 0},
                 {"negative width", -7, 5},
                 {"zero width", 0, 5},
                 {"both at the lowest", INT32_MIN, INT32_MIN}};
  useBitmap(7, 5, 24, rgbPattern);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    resetImage();
    winsimMisreportBitmap(c.width, c.height, 1, 24);
    winsimClearCallLog();
    EXPECT_EQ(read(0), 0);
    EXPECT_EQ(image_.pixels, nullptr);
    EXPECT_EQ(std::string(winsimCallLog()).find("GetDIBits"), std::string::npos);
    expectNothingLeft();
  }

  for (int32_t factor : {46341, 65535}) {
    SCOPED_TRACE(factor);
    resetImage();
    winsimMisreportBitmap(7, 5, factor, factor);
    ASSERT_EQ(read(0), 7 << 16 | 5);
    ASSERT_EQ(image_.imageDepth, 24);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7; ++x) {
        const uint32_t rgb = rgbPattern(x, y);
        const uint8_t* p = pixel(x, y, 3);
        EXPECT_EQ(p[0], rgb >> 16) << x << ", " << y;
        EXPECT_EQ(p[1], (rgb >> 8) & 0xFF) << x << ", " << y;
        EXPECT_EQ(p[2], rgb & 0xFF) << x << ", " << y;
      }
    }
    expectNothingLeft();
  }
}

TEST_F(ReadBitmapTest, EveryFailingCallReturnsZeroAndLeaksNothing) {
  const int32_t height = 3;
  useBitmap(5, height, 24, rgbPattern);
  // GetDIBits: the header call, then one per row.
  for (int n = 1; n <= height + 1; ++n) {
    SCOPED_TRACE(testing::Message() << "GetDIBits call " << n);
    resetImage();
    winsimFailCall("GetDIBits", n);
    EXPECT_EQ(read(0), 0);
    winsimFailCall("GetDIBits", 0);
    expectNothingLeft();
    // Rows read before the failure stay in the Image.
    if (n >= 3) {
      ASSERT_NE(image_.pixels, nullptr);
      EXPECT_EQ(pixel(0, height - 1, 3)[1], (rgbPattern(0, height - 1) >> 8) & 0xFF);
    }
  }
  resetImage();
  winsimFailCall("GetObjectA", 1);
  EXPECT_EQ(read(0), 0);
  expectNothingLeft();
  // Palette realisation is not part of the read: its failure stops nothing.
  resetImage();
  winsimFailCall("RealizePalette", 1);
  EXPECT_EQ(read(0), 5 << 16 | height);
  expectNothingLeft();
  // The header, the row buffer, the Image's block.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n);
    resetImage();
    heapFailAt(n);
    EXPECT_EQ(read(n == 3 ? 1 : 0), 0);
    heapFailAt(0);
    EXPECT_EQ(image_.pixels, nullptr);
    expectNothingLeft();
  }
}

}  // namespace
