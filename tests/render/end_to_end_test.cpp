// End to end through the public slots: a device opened by the test host, a
// raster made, filled and depth-cleared, polygons, a polyline and a point
// projected and drawn through the primitive tables, and the raster shown in
// a simulated window. The expected pixels follow from the rules by hand:
// ramp 144 (colour word 0x1200) is grey, white at level 31 and the host's
// dark colour (black here) at level 0; the palette holds exact white and
// black, so those are the colours the window shows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/host_polygon.h"
#include "platform/win32.h"
#include "platform/winsim.h"
#include "tests/support/render_fixture.h"
#include "tests/support/test_host.h"

namespace {

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 24;
constexpr int32_t kWindowX = 5;
constexpr int32_t kWindowY = 3;
constexpr int32_t kGrey = 0x1200;
constexpr int32_t kWhiteLight = 0x1F0000;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kBlack = 0x000000;
constexpr DWORD kMagenta = 0xFF00FF;
constexpr int32_t kMagentaEntry = 201;

class EndToEnd : public RenderTest {
 protected:
  // A device opened by the test host and a raster shown at (kWindowX,
  // kWindowY) under a parallel camera: exact white at palette entry 200,
  // magenta at 201 and `more` colours from 202 on; the raster made the render
  // target, filled magenta and depth-cleared.
  void openTarget(std::vector<std::array<uint8_t, 4>> more = {}) {
    winsimSetDisplay(8, 1);
    ASSERT_EQ(host_->attachAndOpen("MSWindows"), 1) << winsimCallLog();
    device_ = host_->device();
    HostRaster* raster = host_->createRaster(kWidth, kHeight);
    ASSERT_NE(raster, nullptr);
    raster_ = &raster->raster;
    useParallelCamera(raster_, kWindowX, kWindowY);
    std::vector<std::array<uint8_t, 4>> entries = {{255, 255, 255, 0}, {255, 0, 255, 0}};
    entries.insert(entries.end(), more.begin(), more.end());
    ASSERT_EQ(
        device_->setPaletteEntries(200, static_cast<int32_t>(entries.size()), entries[0].data()),
        1);
    device_->paletteChanged(raster_);
    device_->renderBegin(raster_, 0);
    raster_->colourIndex = kMagentaEntry;
    device_->fillRect(raster_, &all_);
    device_->clearDepthRect(&all_);
  }

  // The device closes before the driver's state is restored.
  void TearDown() override {
    host_.reset();
    RenderTest::TearDown();
  }

  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  DeviceRecord* device_ = nullptr;
  Raster* raster_ = nullptr;
  PixelRect all_ = {0, 0, kWidth, kHeight};
};

TEST_F(EndToEnd, PolygonsDrawnThroughTheSlotsShowInTheWindow) {
  openTarget();
  if (HasFatalFailure()) return;
  DeviceRecord* device = device_;
  Raster& r = *raster_;
  PixelRect all = all_;

  // Camera z -100 gives depth 100 (+ 0x1000000): a more negative z is nearer.
  HostPolygon triangle({{10, 0}, {0, 10}, {20, 10}}, -100.0f, kGrey, kWhiteLight);
  HostPolygon nearer({{4, 6}, {4, 8}, {16, 8}, {16, 6}}, -200.0f, kGrey, 0);
  HostPolygon farther({{0, 0}, {0, 5}, {8, 5}, {8, 0}}, -50.0f, kGrey, 0);
  HostPolygon smooth({{22, 12}, {22, 20}, {30, 20}, {30, 12}}, -10.0f, kGrey, kWhiteLight);
  HostPolygon line({{22, 2}, {30, 2}}, -10.0f, kGrey, 0);
  HostPolygon point({{25, 22}}, -10.0f, kGrey, kWhiteLight);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (HostPolygon* p : {&triangle, &nearer, &farther, &smooth, &line, &point}) {
    device->transformVertices(p->vertices.data(), static_cast<int32_t>(p->vertices.size()),
                              identity, &r, 0);
  }
  ASSERT_EQ(triangle.vertices[0].x, 10 << 16);
  ASSERT_EQ(triangle.vertices[0].z, 100u + 0x1000000u);

  PrimitiveFn* depthTable = device->depthPrimitives;
  EXPECT_EQ(depthTable[12](triangle.record(), 0), 0);  // DrawPolygonFlat, Depth form
  EXPECT_EQ(depthTable[12](nearer.record(), 0), 0);
  EXPECT_EQ(depthTable[12](farther.record(), 0), 0);
  EXPECT_EQ(depthTable[13](smooth.record(), 0), 0);             // DrawPolygonSmooth
  EXPECT_EQ(depthTable[8](line.record(), 0), 0);                // DrawPolylineFlat
  EXPECT_EQ(device->plainPrimitives[0](point.record(), 0), 0);  // DrawPointsFlat

  HWND window = winsimCreateWindow(48, 32);
  HDC dc = GetDC(window);
  EXPECT_NE(device->rasterShow(&r, &all, dc), 0) << winsimCallLog();

  // clang-format off
  struct Expected {
    int x, y;
    DWORD colour;
  } expected[] = {
      // The triangle's top row is columns 9 and 10, its last row 0 to 19.
      {9, 0, kWhite}, {10, 0, kWhite}, {11, 0, kMagenta}, {0, 9, kWhite}, {19, 9, kWhite},
      {20, 9, kMagenta}, {10, 10, kMagenta},
      // The nearer quad covers rows 6 and 7, columns 4 to 15, over the triangle.
      {4, 6, kBlack}, {15, 7, kBlack}, {10, 7, kBlack}, {16, 7, kWhite}, {10, 8, kWhite},
      // The farther quad shows only where the triangle is not.
      {1, 1, kBlack}, {4, 4, kBlack}, {5, 4, kWhite}, {7, 3, kWhite}, {8, 0, kMagenta},
      // Smooth at level 31 everywhere: white.
      {22, 12, kWhite}, {29, 19, kWhite}, {30, 19, kMagenta}, {29, 20, kMagenta},
      // The polyline plots its left end and not its right end.
      {22, 2, kBlack}, {29, 2, kBlack}, {30, 2, kMagenta},
      {25, 22, kWhite}, {24, 22, kMagenta},
  };
  // clang-format on
  for (const Expected& e : expected) {
    EXPECT_EQ(winsimWindowPixel(window, kWindowX + e.x, kWindowY + e.y), e.colour)
        << "raster pixel " << e.x << ", " << e.y;
  }
  // Outside the raster the window is untouched.
  EXPECT_EQ(winsimWindowPixel(window, kWindowX + kWidth, kWindowY), 0u);

  ReleaseDC(window, dc);
  winsimDestroyWindow(window);
}

// A textured quad through the public slots: its material asks for
// perspective, which a parallel camera masks off (handlerMask 5), so the
// linear handlers draw it. The texture's quadrants are red, green,
// transparent and blue; u and v run over the whole texture across each quad,
// 8 texels a pixel, and a row is drawn with the coordinates of the next
// (the edges step first). The lit quad at level 31 shows white wherever a
// texel is not transparent.
TEST_F(EndToEnd, TexturedQuadsUnderAParallelCameraShowInTheWindow) {
  constexpr int32_t kRed = 202, kGreen = 203, kBlue = 204;
  openTarget({{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}});
  if (HasFatalFailure()) return;
  DeviceRecord* device = device_;
  Raster& r = *raster_;
  PixelRect all = all_;

  std::vector<uint8_t> texels(128 * 128);
  for (int row = 0; row < 128; ++row) {
    for (int column = 0; column < 128; ++column) {
      const int quadrant = (row >= 64) * 2 + (column >= 64);
      const uint8_t colours[] = {kRed, kGreen, 0, kBlue};
      texels[static_cast<size_t>(row * 128 + column)] = colours[quadrant];
    }
  }
  TextureRecord texture{};
  texture.texels = texels.data();

  // Columns 2 to 17 and 20 to 27, rows 2 to 17.
  HostPolygon plain({{2, 2}, {2, 18}, {18, 18}, {18, 2}}, -10.0f, kGrey, 0);
  HostPolygon lit({{20, 2}, {20, 18}, {28, 18}, {28, 2}}, -10.0f, kGrey, kWhiteLight);
  plain.material.renderFlags = kRenderPerspective;
  lit.material.renderFlags = kRenderPerspective | kRenderLit;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (HostPolygon* p : {&plain, &lit}) {
    p->material.texture = &texture;
    const int32_t u[] = {0, 0, 0x10000, 0x10000};
    const int32_t v[] = {0, 0x10000, 0x10000, 0};
    for (size_t k = 0; k < 4; ++k) {
      p->vertices[k].u = u[k];
      p->vertices[k].v = v[k];
    }
    device->transformVertices(p->vertices.data(), 4, identity, &r, 0);
  }
  // The lit quad is half as wide: 16 texels a pixel across.
  EXPECT_EQ(device->plainPrimitives[20](plain.record(), 0), 0);  // DrawTexturedFlat
  EXPECT_EQ(device->depthPrimitives[20](lit.record(), 0), 0);    // and its Depth form

  HWND window = winsimCreateWindow(48, 32);
  HDC dc = GetDC(window);
  EXPECT_NE(device->rasterShow(&r, &all, dc), 0) << winsimCallLog();
  struct Expected {
    int x, y;
    DWORD colour;
  } expected[] = {
      // Plain: column 8 (x - 2), row 8 (y - 1) texels a pixel.
      {2, 2, 0xFF0000},
      {9, 8, 0xFF0000},
      {10, 8, 0x00FF00},
      {17, 2, 0x00FF00},
      {9, 9, kMagenta},
      {2, 16, kMagenta},
      {10, 9, 0x0000FF},
      {17, 16, 0x0000FF},
      {18, 5, kMagenta},
      {5, 1, kMagenta},
      {5, 18, kMagenta},
      // The last row has wrapped back to texel row 0.
      {5, 17, 0xFF0000},
      {15, 17, 0x00FF00},
      // Lit at level 31: white over every texel that is not transparent.
      {20, 2, kWhite},
      {27, 2, kWhite},
      {27, 12, kWhite},
      {20, 12, kMagenta},
      {23, 12, kMagenta},
      {24, 12, kWhite},
      {28, 5, kMagenta},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(winsimWindowPixel(window, kWindowX + e.x, kWindowY + e.y), e.colour)
        << "raster pixel " << e.x << ", " << e.y;
  }
  ReleaseDC(window, dc);
  winsimDestroyWindow(window);
}

}  // namespace
