// Drawing through an opened device's slots stays inside the raster and the
// ShadeTable for every vertex transformVertices accepts and every colour word
// a host can hand over. The raster is a memory DIB, so that a write past its
// pixels leaves the heap block (and the sanitizer build reports it).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "driver/codes.h"
#include "platform/winsim.h"
#include "tests/support/render_fixture.h"
#include "tests/support/test_host.h"

namespace {

constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 4;
constexpr uint8_t kFill = 7;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The four point operations: plain and Depth tables, flat and smooth.
struct PointSlot {
  const char* name;
  bool depthTable;
  int slot;
};
const PointSlot kPointSlots[] = {{"DrawPointsFlat", false, kSlotDrawPointsFlat},
                                 {"DrawPointsSmooth", false, kSlotDrawPointsSmooth},
                                 {"DrawPointsFlatDepth", true, kSlotDrawPointsFlat},
                                 {"DrawPointsSmoothDepth", true, kSlotDrawPointsSmooth}};

// An 8 x 4 memory-DIB raster with a parallel camera whose view volume
// 0 <= X, Y <= 1 maps onto the whole raster, filled with kFill and
// depth-cleared.
class SlotBounds : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    host_ = std::make_unique<TestHost>();
    host_->setOptions({{kOptionForceMemoryDib, 0}});
    ASSERT_EQ(host_->attachAndOpen("MSWindows"), 1) << winsimCallLog();
    made_ = host_->createRaster(kWidth, kHeight);
    ASSERT_NE(made_, nullptr);
    Raster& r = made_->raster;
    r.projection = kProjectionParallel;
    r.scaleX = 65536.0f * kWidth;
    r.scaleY = 65536.0f * kHeight;
    r.nearZ = 0.0f;
    r.farZ = 100.0f;
    r.depthOrigin = 0.0f;
    r.depthScale = -1000.0f;
    device()->renderBegin(&r, 0);
    clearRaster();
  }
  void TearDown() override {
    host_.reset();
    RenderTest::TearDown();
  }

  DeviceRecord* device() { return host_->device(); }
  Raster& raster() { return made_->raster; }
  uint8_t pixel(int x, int y) { return made_->image.pixels[y * made_->image.stride + x]; }

  void clearRaster() {
    PixelRect all = {0, 0, kWidth, kHeight};
    raster().colourIndex = kFill;
    device()->fillRect(&raster(), &all);
    device()->clearDepthRect(&all);
  }
  // Every pixel that does not hold kFill, as "(x, y)".
  std::vector<std::string> drawn() {
    std::vector<std::string> found;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (pixel(x, y) != kFill) found.push_back(testing::PrintToString(std::make_pair(x, y)));
      }
    }
    return found;
  }
  // The raster's indices in hexadecimal, rows apart.
  std::string pixelRows() {
    std::string rows;
    char hex[4];
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        std::snprintf(hex, sizeof hex, "%02x ", pixel(x, y));
        rows += hex;
      }
      rows += "/ ";
    }
    return rows;
  }
  std::string blank() {
    clearRaster();
    return pixelRows();
  }
  PrimitiveFn slot(const PointSlot& s) {
    return (s.depthTable ? device()->depthPrimitives : device()->plainPrimitives)[s.slot];
  }
  // Projects the first vertex of `shape` from camera (X, Y, Z), with clipping.
  void project(TestPolygon& shape, float x, float y, float z = 1.0f) {
    VertexRecord& v = shape.vertex(0);
    v.modelX = x;
    v.modelY = y;
    v.modelZ = z;
    device()->transformVertices(&v, 1, kIdentity, &raster(), kTransformClip);
  }

  std::unique_ptr<TestHost> host_;
  HostRaster* made_ = nullptr;
};

// The view volume includes its far faces: X = 1 or Y = 1 projects onto
// column clipLimitX >> 16 or row clipLimitY >> 16, one past the raster,
// with outcode 0. Such a point is not plotted; the nearest points inside are.
TEST_F(SlotBounds, PointsOnTheFarRasterEdgesAreNotPlotted) {
  struct Case {
    float x, y;
    std::vector<std::string> drawn;
  } cases[] = {
      {1.0f, 0.0f, {}},
      {1.0f, 0.25f, {}},  // would land on the first pixel of the row after it in
                          // memory
      {0.0f, 1.0f, {}},   // would read past the RowTable
      {1.0f, 1.0f, {}},
      {0.5f, 1.0f, {}},
      {0.9375f, 0.9375f, {"(7, 3)"}},
      {0.0f, 0.0f, {"(0, 0)"}},
  };
  for (const PointSlot& s : kPointSlots) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << s.name << " at (" << c.x << ", " << c.y << ")");
      clearRaster();
      TestPolygon point({vertexAt(0, 0, 0, 0x100000)}, 0x1200, 0x100000);
      project(point, c.x, c.y);
      ASSERT_EQ(point.vertex(0).outcode, 0);
      EXPECT_EQ(slot(s)(point.record(), 0), 0);
      EXPECT_EQ(drawn(), c.drawn);
    }
  }
}

// A parallel vertex with a NaN coordinate is outside the view volume, as it
// is for the perspective camera, and so is never drawn.
TEST_F(SlotBounds, NaNVerticesAreOutsideTheParallelVolume) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float coordinates[][3] = {{nan, 0.5f, 1.0f},  {0.5f, nan, 1.0f},  {0.5f, 0.5f, nan},
                                  {-nan, 0.5f, 1.0f}, {0.5f, -nan, 1.0f}, {0.5f, 0.5f, -nan}};
  for (int32_t projection : {kProjectionPerspective, kProjectionParallel}) {
    raster().projection = projection;
    for (const auto& c : coordinates) {
      SCOPED_TRACE(testing::Message() << "projection " << projection << ", (" << c[0] << ", "
                                      << c[1] << ", " << c[2] << ")");
      clearRaster();
      TestPolygon point({vertexAt(0, 0, 0, 0x100000)}, 0x1200, 0x100000);
      VertexRecord& v = point.vertex(0);
      v.outcode = 0xC0;
      project(point, c[0], c[1], c[2]);
      EXPECT_NE(v.outcode & kOutcodeClipBits, 0);
      EXPECT_EQ(v.outcode & 0xC0, 0xC0);  // the host's bits stay
      for (const PointSlot& s : kPointSlots) slot(s)(point.record(), 0);
      EXPECT_TRUE(drawn().empty());
    }
  }
}

// Colour words past the 145 ramps (from rendererControl code 1 with a level
// outside 0 to 31, or from the host) draw palette index 0 with every
// operation that reads the ShadeTable, rather than whatever lies beyond it.
TEST_F(SlotBounds, ColourWordsBeyondTheShadeTableDrawIndexZero) {
  float red[3] = {1.0f, 0.0f, 0.0f};
  float grey[3] = {0.5f, 0.5f, 0.5f};
  const int32_t redAt5000 = device()->deviceControl(kControlColourWord, 5000, red, 12);
  const int32_t greyAt5000 = device()->deviceControl(kControlColourWord, 5000, grey, 12);
  ASSERT_EQ(redAt5000, 3 * 32 + 31 - 5000);  // ramp 3 is mirrored
  ASSERT_EQ(greyAt5000, 4608 + 5000);

  // The operations that read the ShadeTable, each with the shape it draws.
  enum Shape { kPoint, kLine, kQuad };
  const struct {
    int slot;
    Shape shape;
  } operations[] = {
      {kSlotDrawPointsFlat, kPoint},           {kSlotDrawPointsSmooth, kPoint},
      {kSlotDrawOutlineFlat, kLine},           {kSlotDrawOutlineSmooth, kLine},
      {kSlotDrawPolylineFlat, kLine},          {kSlotDrawPolylineSmooth, kLine},
      {kSlotDrawPolygonFlat, kQuad},           {kSlotDrawPolygonSmooth, kQuad},
      {kSlotDrawPolygonFlatScreenDoor, kQuad}, {kSlotDrawPolygonSmoothScreenDoor, kQuad}};
  const int32_t words[] = {redAt5000, greyAt5000, 0x1220,
                           0x1300,    0x2000,     0x7FE0,
                           0xFFE0,    0xFFFF,     static_cast<int32_t>(0xFFFFFFFFu)};
  for (int32_t word : words) {
    for (int32_t light : {0, 0x100000, 0x1F0000}) {
      TestPolygon point({vertexAt(0, 0, 1, light)}, word, light);
      TestPolygon line({vertexAt(0, 1, 1, light), vertexAt(8, 1, 1, light)}, word, light);
      TestPolygon quad({vertexAt(0, 0, 1, light), vertexAt(0, 4, 1, light),
                        vertexAt(8, 4, 1, 0x1F0000 - light), vertexAt(8, 0, 1, light)},
                       word, light);
      TestPolygon* shapes[] = {&point, &line, &quad};
      for (const auto& operation : operations) {
        for (bool depth : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << "colour word " << word << ", light " << light << ", slot "
                       << operation.slot << (depth ? " of the Depth table" : ""));
          clearRaster();
          PrimitiveFn* table = depth ? device()->depthPrimitives : device()->plainPrimitives;
          table[operation.slot](shapes[operation.shape]->record(), 0);
          int drawnPixels = 0;
          for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
              if (pixel(x, y) == kFill) continue;
              ++drawnPixels;
              EXPECT_EQ(pixel(x, y), 0) << "at (" << x << ", " << y << ")";
            }
          }
          EXPECT_GT(drawnPixels, 0);
        }
      }
    }
  }
}

// Lights outside 0 to 31 levels (negative, or 32 levels and more) draw the
// nearest level with every flat untextured operation, from either end of a
// ramp, rather than reading before or past the ShadeTable. The top ramp's
// word 0xFFE0 is mirrored, so a light of -1.0 would read one byte past the
// 64 KB the table is readable over.
TEST_F(SlotBounds, FlatLightsOutsideTheLevelsDrawTheNearestLevel) {
  const struct {
    int slot;
    bool perVertex;  // smooth points shade each vertex with its own light
  } operations[] = {{kSlotDrawPointsFlat, false},  {kSlotDrawPointsSmooth, true},
                    {kSlotDrawOutlineFlat, false}, {kSlotDrawPolylineFlat, false},
                    {kSlotDrawPolygonFlat, false}, {kSlotDrawPolygonFlatScreenDoor, false}};
  // Ramps 4q + s with s = 0 (stored in level order) and s = 1 (mirrored),
  // the grey ramp, and the top word.
  const int32_t words[] = {0x1200, 0x1220, 4608, 0xFFE0};
  const int32_t lights[] = {-0x10000, -0x100000, static_cast<int32_t>(0x80000000u),
                            0x200000, 0x300000,  0x7FFF0000};
  auto draw = [&](int slot, bool depth, int32_t word, int32_t light) {
    clearRaster();
    TestPolygon quad({vertexAt(0, 0, 1, light), vertexAt(0, 4, 1, light), vertexAt(8, 4, 1, light),
                      vertexAt(8, 0, 1, light)},
                     word, light);
    PrimitiveFn* table = depth ? device()->depthPrimitives : device()->plainPrimitives;
    table[slot](quad.record(), 0);
    return pixelRows();
  };
  for (const auto& operation : operations) {
    for (bool depth : {false, true}) {
      for (int32_t word : words) {
        for (int32_t light : lights) {
          SCOPED_TRACE(testing::Message()
                       << "slot " << operation.slot << (depth ? " of the Depth table" : "")
                       << ", colour word " << word << ", light " << light);
          const std::string expected = draw(operation.slot, depth, word, light < 0 ? 0 : 0x1F0000);
          EXPECT_NE(expected, blank());
          EXPECT_EQ(draw(operation.slot, depth, word, light), expected);
        }
      }
    }
  }
}

// A flat-lit textured polygon takes the TextureShadeTable page of its light's
// level clamped to 0..31, linear or in perspective, in every family that
// lights by the polygon: a light of 256 levels or more, or a negative one,
// draws as the nearest level.
TEST_F(SlotBounds, FlatLitTexturesOutsideTheLevelsDrawTheNearestLevel) {
  std::vector<uint8_t> texels(128 * 128);
  for (size_t k = 0; k < texels.size(); ++k) texels[k] = static_cast<uint8_t>(16 + k % 200);
  TextureRecord texture{};
  texture.texels = texels.data();
  const struct {
    int slot;
    uint8_t flags;
    uint8_t opacity;
  } operations[] = {{kSlotDrawTexturedFlat, kRenderLit, 255},
                    {kSlotDrawTexturedFlat, kRenderLit | kRenderDithered, 255},
                    {kSlotDrawTexturedFlatScreenDoor, kRenderLit, 200}};
  const int32_t lights[] = {-0x10000, static_cast<int32_t>(0x80000000u), 0x1000000, 0x7FFF0000};
  auto draw = [&](int slot, uint8_t flags, uint8_t opacity, bool depth, int32_t light) {
    clearRaster();
    // Depth 1 at the left, 2 at the right; u and v across the texture.
    VertexRecord corners[4] = {vertexAt(0, 0, 0x40000000, light), vertexAt(0, 4, 0x40000000, light),
                               vertexAt(8, 4, 0x20000000, light),
                               vertexAt(8, 0, 0x20000000, light)};
    const float cameraDepth[4] = {1.0f, 1.0f, 2.0f, 2.0f};
    const int32_t u[4] = {0, 0, 0xF000, 0xF000};
    const int32_t v[4] = {0, 0xF000, 0xF000, 0};
    std::vector<VertexRecord> vertices;
    for (int k = 0; k < 4; ++k) {
      corners[k].cameraDepth = cameraDepth[k];
      corners[k].u = u[k];
      corners[k].v = v[k];
      vertices.push_back(corners[k]);
    }
    TestPolygon quad(vertices, 0x1200, light, static_cast<uint8_t>(flags), opacity);
    quad.material().texture = &texture;
    PrimitiveFn* table = depth ? device()->depthPrimitives : device()->plainPrimitives;
    table[slot](quad.record(), 0);
    return pixelRows();
  };
  for (int32_t projection : {kProjectionPerspective, kProjectionParallel}) {
    raster().projection = projection;
    device()->renderBegin(&raster(), 0);
    for (const auto& operation : operations) {
      for (uint8_t perspective : {uint8_t{0}, kRenderPerspective}) {
        const uint8_t flags = static_cast<uint8_t>(operation.flags | perspective);
        for (bool depth : {false, true}) {
          for (int32_t light : lights) {
            SCOPED_TRACE(testing::Message()
                         << "projection " << projection << ", slot " << operation.slot << ", flags "
                         << int{flags} << (depth ? ", Depth table" : "") << ", light " << light);
            const std::string expected =
                draw(operation.slot, flags, operation.opacity, depth, light < 0 ? 0 : 0x1F0000);
            EXPECT_NE(expected, blank());
            EXPECT_EQ(draw(operation.slot, flags, operation.opacity, depth, light), expected);
          }
        }
      }
    }
  }
}

}  // namespace
