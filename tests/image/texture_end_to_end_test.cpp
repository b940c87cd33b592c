// End to end through the public slots only: an image file decoded from disk
// into a simulated GDI bitmap, read by readBitmap as a 128 x 128 texture,
// converted by convertImage to palette indices, checked through the palette,
// then drawn on a textured quad and shown in a window.
//
// data/quadrants.png is 256 x 256: the top-left quadrant (204, 0, 0), the
// top-right (0, 144, 0) and the bottom-left (0, 0, 144), all three colours of
// the default palette, and the bottom-right (100, 60, 180), which is not.
#include <gtest/gtest.h>

// stb_image is compiled here from its header (Debian's libstb-dev).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/codes.h"
#include "host/lib/host_polygon.h"
#include "platform/win32.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

constexpr int32_t kTexture = 128;

using Colour = std::array<int, 3>;

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top first
};

Decoded decodeFile(const std::string& path) {
  Decoded d;
  int channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &d.width, &d.height, &channels, 3);
  if (!pixels) return d;
  d.rgb.assign(pixels, pixels + static_cast<size_t>(d.width) * d.height * 3);
  stbi_image_free(pixels);
  return d;
}

// A 24-bit device bitmap of the decoded pixels: blue first, WORD rows.
HBITMAP bitmapOf(const Decoded& image) {
  const int rowBytes = (image.width * 3 + 1) & ~1;
  std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* from = &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
      uint8_t* to = &bits[static_cast<size_t>(y) * rowBytes + 3 * x];
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return CreateBitmap(image.width, image.height, 1, 24, bits.data());
}

class TextureEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    winsimReset();
    host_ = std::make_unique<TestHost>();
    ASSERT_EQ(host_->attachAndOpen(), 1);
    device_ = host_->device();
    uint8_t records[256 * 4];
    ASSERT_EQ(device_->getPaletteEntries(0, 256, records), 1);
    for (int i = 0; i < 256; ++i)
      palette_[i] = {records[4 * i], records[4 * i + 1], records[4 * i + 2]};
  }
  void TearDown() override {
    device_->releaseBlock(reinterpret_cast<void**>(&imported_.pixels));
    device_->releaseBlock(reinterpret_cast<void**>(&texture_.pixels));
    host_.reset();
  }

  // The file through readBitmap (scaled to the texture size) and
  // convertImage with these flags.
  void importFile(const std::string& name, int32_t convertFlags) {
    const Decoded image = decodeFile(std::string(ZADI_SOURCE_DIR) + "/tests/image/data/" + name);
    ASSERT_FALSE(image.rgb.empty()) << name << ": " << stbi_failure_reason();
    source_ = image;
    HBITMAP bitmap = bitmapOf(image);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    BitmapSource source = {dc, bitmap};
    imported_.palette = importPalette_;
    EXPECT_EQ(device_->readBitmap(&source, 1, &imported_), image.width << 16 | image.height);
    DeleteDC(dc);
    DeleteObject(bitmap);
    ASSERT_EQ(imported_.imageWidth, kTexture);
    ASSERT_EQ(imported_.imageHeight, kTexture);
    ASSERT_EQ(imported_.imageDepth, 24);
    ASSERT_EQ(device_->convertImage(&imported_, &texture_, convertFlags), &texture_);
    ASSERT_EQ(texture_.imageDepth, 8);
    ASSERT_EQ(texture_.stride, kTexture);
  }

  uint8_t texel(int32_t u, int32_t v) const { return texture_.pixels[v * texture_.stride + u]; }
  Colour sourceColour(int32_t x, int32_t y) const {
    const uint8_t* p = &source_.rgb[3 * (static_cast<size_t>(y) * source_.width + x)];
    return {p[0], p[1], p[2]};
  }
  // The mean palette colour of a square of texels.
  Colour meanColour(int32_t u0, int32_t v0, int32_t side) const {
    Colour sum = {0, 0, 0};
    for (int32_t v = v0; v < v0 + side; ++v) {
      for (int32_t u = u0; u < u0 + side; ++u) {
        for (int k = 0; k < 3; ++k) sum[k] += palette_[texel(u, v)][k];
      }
    }
    for (int& c : sum) c /= side * side;
    return sum;
  }

  std::unique_ptr<TestHost> host_;
  DeviceRecord* device_ = nullptr;
  Colour palette_[256];
  uint8_t importPalette_[256 * 3] = {};
  Decoded source_;
  Image imported_ = {};
  Image texture_ = {};
};

TEST_F(TextureEndToEnd, AnImageFileBecomesATextureOfPaletteIndices) {
  for (int32_t flags : {0, 1}) {
    SCOPED_TRACE(flags ? "diffused" : "nearest colours");
    importFile("quadrants.png", flags);
    // Colours the palette holds come through exactly, with or without
    // diffusion: texel (u, v) covers source pixels (2u, 2v) to (2u + 1, 2v + 1).
    for (const auto& [u, v] :
         {std::pair{10, 10}, {63, 0}, {64, 0}, {127, 63}, {0, 64}, {40, 127}}) {
      SCOPED_TRACE(testing::Message() << "texel " << u << ", " << v);
      EXPECT_EQ(palette_[texel(u, v)], sourceColour(2 * u, 2 * v));
    }
    // The colour it lacks: diffusion keeps the mean of a block close to it.
    if (flags) {
      const Colour mean = meanColour(80, 80, 32);
      const Colour wanted = sourceColour(200, 200);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(mean[k], wanted[k], 6) << k;
    }
    device_->releaseBlock(reinterpret_cast<void**>(&imported_.pixels));
    device_->releaseBlock(reinterpret_cast<void**>(&texture_.pixels));
    imported_ = {};
    texture_ = {};
  }
}

TEST_F(TextureEndToEnd, TheTextureDrawnOnAQuadShowsTheImageInAWindow) {
  importFile("quadrants.png", 1);
  constexpr int32_t kAt = 16;  // the raster's corner in the window
  HostRaster* made = host_->createRaster(kTexture, kTexture);
  ASSERT_NE(made, nullptr);
  Raster& raster = made->raster;
  useParallelCamera(&raster, kAt, kAt);
  device_->renderBegin(&raster, 0);
  PixelRect all = {0, 0, kTexture, kTexture};
  raster.colourIndex = 10;
  device_->fillRect(&raster, &all);

  // One texture width (1.0 = 0x10000) across 128 pixels: one texel a pixel.
  TextureRecord texture = {0, texture_.pixels};
  HostPolygon quad({{0, 0}, {0, kTexture}, {kTexture, kTexture}, {kTexture, 0}}, -100.0f, 0, 0);
  const int32_t corners[4][2] = {{0, 0}, {0, 0x10000}, {0x10000, 0x10000}, {0x10000, 0}};
  for (int k = 0; k < 4; ++k) {
    quad.vertices[k].u = corners[k][0];
    quad.vertices[k].v = corners[k][1];
  }
  quad.material.renderFlags = 0;  // unlit, linear: each texel is its pixel
  quad.material.texture = &texture;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  device_->transformVertices(quad.vertices.data(), 4, identity, &raster, 0);
  EXPECT_EQ(device_->plainPrimitives[kSlotDrawTexturedFlat](quad.record(), 0), 0);

  HWND window = winsimCreateWindow(kTexture + 2 * kAt, kTexture + 2 * kAt);
  HDC dc = GetDC(window);
  EXPECT_NE(device_->rasterShow(&raster, &all, dc), 0) << winsimCallLog();
  const auto shown = [&](int32_t x, int32_t y) {
    const DWORD rgb = winsimWindowPixel(window, kAt + x, kAt + y);
    return Colour{static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                  static_cast<int>(rgb & 0xFF)};
  };
  // Inside each quadrant the window shows the image's own colour where the
  // palette has it, and the texel's palette colour everywhere.
  for (const auto& [x, y] :
       {std::pair{8, 8}, {60, 30}, {100, 20}, {120, 60}, {20, 100}, {50, 120}}) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
    EXPECT_EQ(shown(x, y), sourceColour(2 * x, 2 * y));
    EXPECT_EQ(shown(x, y), palette_[texel(x, y)]);
  }
  // In the diffused quadrant every pixel shows one of the texels about it
  // (edge stepping may take the texel beside), and the block keeps its mean.
  for (int32_t y = 66; y < 126; y += 7) {
    for (int32_t x = 66; x < 126; x += 5) {
      bool found = false;
      for (int32_t dv = -1; dv <= 1; ++dv) {
        for (int32_t du = -1; du <= 1; ++du)
          found |= shown(x, y) == palette_[texel(x + du, y + dv)];
      }
      EXPECT_TRUE(found) << "pixel " << x << ", " << y;
    }
  }
  Colour mean = {0, 0, 0};
  for (int32_t y = 80; y < 112; ++y) {
    for (int32_t x = 80; x < 112; ++x) {
      for (int k = 0; k < 3; ++k) mean[k] += shown(x, y)[k];
    }
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(mean[k] / (32 * 32), sourceColour(200, 200)[k], 6) << k;
  ReleaseDC(window, dc);
  winsimDestroyWindow(window);
}

}  // namespace
