// End to end through the public slots: a textured floor projected by
// transformVertices under a perspective camera, drawn through the primitive
// table and shown in a simulated window; and the same plane under a parallel
// camera, where the perspective flag is masked off and the linear handlers
// draw it.
//
// The texture is squares of 16 x 16 texels, square (column c, row r) in
// colour (c + r) mod 4: red, green, blue, yellow. The expected pixels are
// worked out by hand below: a row y is drawn with the edges of y + 1.
#include <cstdint>
#include <memory>
#include <vector>

#include "driver/codes.h"
#include "host/lib/host_polygon.h"
#include "platform/win32.h"
#include "platform/winsim.h"
#include "tests/support/render_fixture.h"
#include "tests/support/test_host.h"

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
constexpr int32_t kFirstEntry = 202;
constexpr int32_t kMagentaEntry = 201;
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr DWORD kMagenta = 0xFF00FF;

struct Expected {
  int x, y;
  DWORD colour;
};

class PerspectiveEndToEnd : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    winsimSetDisplay(8, 1);
    host_ = std::make_unique<TestHost>();
    ASSERT_EQ(host_->attachAndOpen("MSWindows"), 1) << winsimCallLog();
    device_ = host_->device();
    raster_ = host_->createRaster(kWidth, kHeight);
    ASSERT_NE(raster_, nullptr);
    uint8_t entries[][4] = {
        {255, 0, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 0, 0}};
    ASSERT_EQ(device_->setPaletteEntries(kMagentaEntry, 5, &entries[0][0]), 1);
    device_->paletteChanged(&raster_->raster);
    texels_.resize(128 * 128);
    for (int row = 0; row < 128; ++row) {
      for (int column = 0; column < 128; ++column) {
        texels_[static_cast<size_t>(row * 128 + column)] =
            static_cast<uint8_t>(kFirstEntry + (column / 16 + row / 16) % 4);
      }
    }
    texture_.texels = texels_.data();
  }

  // Draws the floor, model corners (X, 1, Z) for X in 0, 2 and Z in 2, 8, u
  // along X and v along Z, through DrawTexturedFlat, and shows it.
  void drawAndCheck(const float* matrix, std::initializer_list<int> cornerOrder,
                    const std::vector<Expected>& expected) {
    Raster& r = raster_->raster;
    device_->renderBegin(&r, 0);
    PixelRect all = {0, 0, kWidth, kHeight};
    r.colourIndex = kMagentaEntry;
    device_->fillRect(&r, &all);
    // Corners A (0, 2), B (2, 2), C (2, 8), D (0, 8) as (X, Z).
    const float corners[4][2] = {{0, 2}, {2, 2}, {2, 8}, {0, 8}};
    std::initializer_list<std::pair<int, int>> none = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    HostPolygon floor(none, 0.0f, 0x1200, 0);
    size_t k = 0;
    for (int c : cornerOrder) {
      VertexRecord& v = floor.vertices[k++];
      v.modelX = corners[c][0];
      v.modelY = 1.0f;
      v.modelZ = corners[c][1];
      v.u = static_cast<int32_t>(corners[c][0] / 2 * 65536);
      v.v = static_cast<int32_t>((corners[c][1] - 2) / 6 * 65536);
    }
    floor.material.texture = &texture_;
    floor.material.renderFlags = kRenderPerspective;
    device_->transformVertices(floor.vertices.data(), 4, matrix, &r, 0);
    EXPECT_EQ(device_->plainPrimitives[20](floor.record(), 0), 0);  // DrawTexturedFlat

    HWND window = winsimCreateWindow(kWidth, kHeight);
    HDC dc = GetDC(window);
    EXPECT_NE(device_->rasterShow(&r, &all, dc), 0) << winsimCallLog();
    for (const Expected& e : expected) {
      EXPECT_EQ(winsimWindowPixel(window, e.x, e.y), e.colour) << "pixel " << e.x << ", " << e.y;
    }
    ReleaseDC(window, dc);
    winsimDestroyWindow(window);
  }

  // The device is closed before the fixture puts DriverState back.
  void TearDown() override {
    host_.reset();
    RenderTest::TearDown();
  }

  std::unique_ptr<TestHost> host_;
  DeviceRecord* device_ = nullptr;
  HostRaster* raster_ = nullptr;
  std::vector<uint8_t> texels_;
  TextureRecord texture_{};
};

// The eye at the origin looking along Z, the screen from X / Z = 0 to 1
// across and Y / Z = 0 to 1 down: x = 64 X / Z, y = 48 / Z on the floor.
// The near edge (Z = 2) is row 24 from column 0 to 64, the far edge (Z = 8)
// row 6 from 0 to 16. Depth is constant along a row, so pixel (x, y) takes
// Z = 48 / (y + 1), v = (Z - 2) / 6 and u = (x + 1) Z / 128 (a span drawn
// left to right samples one step in).
TEST_F(PerspectiveEndToEnd, AFloorInPerspectiveShowsItsTextureForeshortened) {
  Raster& r = raster_->raster;
  r.projection = kProjectionPerspective;
  r.scaleX = 65536.0f * kWidth;
  r.scaleY = 65536.0f * kHeight;
  r.nearZ = 1.0f;
  r.farZ = 100.0f;
  r.depthOrigin = 100.0f;
  r.depthScale = 1000.0f;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  drawAndCheck(identity, {3, 0, 1, 2},
               {
                   // Row 11: Z = 4, v = 1/3, texel row 42 (square row 2).
                   {10, 11, kRed},      // u = 0.344, texel 44: square column 2
                   {22, 11, kYellow},   // u = 0.719, texel 92: square column 5
                   {33, 11, kMagenta},  // right of the edge (x = 32 at row 12)
                                        // Row 19: Z = 2.4, v = 0.067, texel row 8 (square row 0).
                   {30, 19, kRed},      // u = 0.581, texel 74: square column 4
                   {42, 19, kBlue},     // u = 0.806, texel 103: square column 6
                   {50, 19, kYellow},   // u = 0.956, texel 122: square column 7
                                        // Above the far edge and below the near one.
                   {8, 5, kMagenta},
                   {8, 24, kMagenta},
               });
}

// The same plane turned to face a parallel camera of one pixel per unit:
// x = 32 X, y = 4 Z - 8, camera depth Z from 2 at the top row to 8 at the
// bottom. The material still asks for perspective, which the parallel
// camera masks off, so v is linear down the quad: v = (y + 1) / 24 at row y,
// and u = x / 64 (the linear spans sample their first pixel at the edge).
// Perspective-correct drawing with those depths would give other squares
// (in brackets).
TEST_F(PerspectiveEndToEnd, TheSamePlaneUnderAParallelCameraTakesTheLinearHandlers) {
  Raster& r = raster_->raster;
  r.projection = kProjectionParallel;
  r.scaleX = r.scaleY = 65536.0f;
  r.nearZ = 1.0f;
  r.farZ = 100.0f;
  r.depthOrigin = 0.0f;
  r.depthScale = 1.0f;
  const float facing[16] = {32, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, -8, 0, 1};
  drawAndCheck(facing, {0, 3, 2, 1},
               {
                   {30, 3, kRed},      // v 0.167 (0.048), u 0.469: squares (3, 1), not (3, 0)
                   {44, 9, kRed},      // v 0.417 (0.152), u 0.688: squares (5, 3), not (5, 1)
                   {20, 15, kYellow},  // v 0.667 (0.333), u 0.313: squares (2, 5), not (2, 2)
                   {10, 21, kRed},     // v 0.917 (0.733), u 0.156: squares (1, 7), not (1, 5)
                   {10, 24, kMagenta},
               });
}

}  // namespace
