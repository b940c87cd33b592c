// The fan rasterisers: colour from the ShadeTable, smooth light, the depth
// tests of each form, and the fan and winding of the polygon operations.
#include <cstdint>
#include <string>
#include <vector>

#include "render/dither_tables.h"
#include "render/polygon_fan.h"
#include "render/primitives.h"
#include "render/rasterise.h"
#include "tests/support/render_fixture.h"

namespace {

using Rasteriser = void (*)(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*);

void drawTriangle(Rasteriser rasterise, TestPolygon& polygon) {
  rasterise(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
            polygon.vertexPointer(2));
}

// Every pixel the triangle covers, whatever its value.
std::vector<uint8_t> coveredValues(RenderTarget& target) {
  std::vector<uint8_t> values;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      if (target.pixel(x, y) != kBackground) values.push_back(target.pixel(x, y));
    }
  }
  return values;
}

struct FlatShadeCase {
  int32_t colour;
  int32_t light;
  int offsetInRamp;  // where in the stored ramp the colour comes from
};

// The ramp entry of a flat polygon; bit 5 of the colour reads the ramp from
// the other end.
TEST_F(RenderTest, FlatColourComesFromTheRampAtTheLightLevel) {
  const FlatShadeCase cases[] = {
      {0x40, 0, 0},         {0x40, 0x10000, 1},   {0x40, 0x1FFFF, 1},
      {0x40, 0x1F0000, 31}, {0x1200, 0x50000, 5}, {0x47, 0x30000, 3},  // level bits ignored
      {0x60, 0, 31},        {0x60, 0x1F0000, 0},  {0x60, 0x48000, 26},
  };
  RenderTarget target(12, 8);
  for (const FlatShadeCase& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "colour " << k.colour << " light " << k.light);
    target.clear();
    TestPolygon polygon({vertexAt(4, 0), vertexAt(0, 6), vertexAt(9, 6)}, k.colour, k.light);
    drawTriangle(RasteriseFlat, polygon);
    const std::vector<uint8_t> values = coveredValues(target);
    ASSERT_FALSE(values.empty());
    for (uint8_t v : values) ASSERT_EQ(v, shadeEntry(k.colour, k.offsetInRamp));
  }
}

// With the fraction 0 the dither never carries into the next level.
TEST_F(RenderTest, SmoothLightOfOneLevelEverywhereDrawsThatLevel) {
  RenderTarget target(24, 20);
  for (Rasteriser rasterise : {RasteriseSmooth, RasteriseSmoothDepth, RasteriseSmoothScreenDoor,
                               RasteriseSmoothScreenDoorDepth}) {
    for (int32_t colour : {0x40, 0x60, 0x1200}) {
      SCOPED_TRACE(testing::Message() << "colour " << colour);
      target.clear();
      target.clearDepth(0);
      TestPolygon polygon({vertexAt(10, 0, 5, 0x100000), vertexAt(0, 19, 5, 0x100000),
                           vertexAt(23, 17, 5, 0x100000)},
                          colour);
      drawTriangle(rasterise, polygon);
      const std::vector<uint8_t> values = coveredValues(target);
      ASSERT_GT(values.size(), 100u);
      // Level 16 is stored at 16, or at 31 - 16 in a mirrored ramp.
      const uint8_t level16 = shadeEntry(colour, (colour & 0x20) ? 15 : 16);
      for (uint8_t v : values) ASSERT_EQ(v, level16);
    }
  }
}

// P on the top row, lights level 4 at T and N and 12 at P: one level per
// pixel across each row, the fraction 0 so the dither adds nothing.
TEST_F(RenderTest, SmoothLightStepsAcrossTheRow) {
  RenderTarget target(10, 6);
  TestPolygon polygon(
      {vertexAt(0, 0, 0, 0x40000), vertexAt(0, 4, 0, 0x40000), vertexAt(8, 0, 0, 0xC0000)}, 0x40);
  drawTriangle(RasteriseSmooth, polygon);
  const int widths[] = {6, 4, 2, 0};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 10; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      EXPECT_EQ(target.pixel(x, y), x < widths[y] ? 0x44 + x : kBackground);
    }
  }
}

// The second of two coplanar triangles replaces the first under the
// inclusive test and leaves it under the strict one; a nearer stored depth
// always wins, a farther one never does.
struct DepthFormCase {
  const char* name;
  Rasteriser rasterise;
  bool inclusive;
};

class DepthForms : public RenderTest, public ::testing::WithParamInterface<DepthFormCase> {};

TEST_P(DepthForms, TestAgainstTheStoredDepth) {
  const DepthFormCase& k = GetParam();
  RenderTarget target(16, 12);
  target.clearDepth(0);
  // Opacity 255 draws every pixel of the screen-door forms.
  const std::vector<VertexRecord> vertices = {vertexAt(7, 0, 5000, 0x30000),
                                              vertexAt(0, 10, 5000, 0x30000),
                                              vertexAt(15, 9, 5000, 0x30000)};
  TestPolygon first(vertices, 0x40, 0x30000);
  TestPolygon second(vertices, 0x80, 0x30000);
  drawTriangle(k.rasterise, first);
  std::vector<uint8_t> values = coveredValues(target);
  ASSERT_GT(values.size(), 50u);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(target.depth(x, y), target.pixel(x, y) == kBackground ? 0u : 5000u);
    }
  }
  drawTriangle(k.rasterise, second);
  const uint8_t firstColour = shadeEntry(0x40, 3), secondColour = shadeEntry(0x80, 3);
  for (uint8_t v : coveredValues(target)) ASSERT_EQ(v, k.inclusive ? secondColour : firstColour);

  // Nearer than everything stored: drawn; farther: not.
  second.vertex(0).z = second.vertex(1).z = second.vertex(2).z = 5001;
  target.clear();
  drawTriangle(k.rasterise, second);
  EXPECT_EQ(coveredValues(target).size(), values.size());
  second.vertex(0).z = second.vertex(1).z = second.vertex(2).z = 4999;
  target.clear();
  drawTriangle(k.rasterise, second);
  EXPECT_TRUE(coveredValues(target).empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, DepthForms,
                         ::testing::Values(DepthFormCase{"FlatDepth", RasteriseFlatDepth, true},
                                           DepthFormCase{"SmoothDepth", RasteriseSmoothDepth, true},
                                           DepthFormCase{"FlatScreenDoorDepth",
                                                         RasteriseFlatScreenDoorDepth, false},
                                           DepthFormCase{"SmoothScreenDoorDepth",
                                                         RasteriseSmoothScreenDoorDepth, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Depth interpolated across a Split triangle: T at 0x100000 and both others
// at 0, so the stored depth falls off from the top vertex.
TEST_F(RenderTest, DepthIsInterpolatedDownAndAcross) {
  RenderTarget target(20, 12);
  target.clearDepth(0);
  TestPolygon polygon({vertexAt(8, 0, 0x100000), vertexAt(0, 8, 0), vertexAt(16, 8, 0)});
  drawTriangle(RasteriseFlatDepth, polygon);
  // Both per-row steps are -0x20000 (W = 0x20000): no change across a row.
  for (int y = 0; y < 8; ++y) {
    SCOPED_TRACE(y);
    const int left = 8 - (y + 1), right = 8 + (y + 1);
    for (int x = left; x < right; ++x) {
      ASSERT_EQ(target.depth(x, y), 0x100000u - (y + 1) * 0x20000u);
    }
    EXPECT_EQ(target.depth(left - 1 >= 0 ? left - 1 : right, y), 0u);
  }
}

// The start value, per-row and per-pixel depth steps of the triangles whose
// left edge does not restart: N on the top row (start at N, rows along N-P,
// pixels (T - N) over the top row's width), and a right edge that restarts
// at P while the left side carries on with its own step.
struct DepthRow {
  int y, x0, x1;       // columns x0 .. x1 - 1
  uint32_t leftDepth;  // at x0
};
struct DepthShapeCase {
  const char* name;
  VertexRecord a, b, c;
  int32_t pixelStep;
  std::vector<DepthRow> rows;
};

TEST_F(RenderTest, DepthStartsAndStepsByTheTriangleCase) {
  const DepthShapeCase cases[] = {
      // T (6, 0), N (2, 0), P (4, 4): rows +100000 along N-P, pixels
      // (140000 - 100000) / 4.
      {"NextOnTopRow",
       vertexAt(6, 0, 140000),
       vertexAt(2, 0, 100000),
       vertexAt(4, 4, 500000),
       10000,
       {{0, 2, 5, 200000}, {1, 3, 5, 300000}, {2, 3, 4, 400000}}},
      // T (2, 0), N (0, 6), P (6, 2): dL 100000, dR 0, W 152917 (>> 6:
      // 2389), so (-100000 / 2389) << 10 per pixel; the left step is kept
      // after the right edge restarts at row 2.
      {"RightEdgeRestarts",
       vertexAt(2, 0, 1000000),
       vertexAt(0, 6, 1600000),
       vertexAt(6, 2, 1000000),
       -41 * 1024,
       {{0, 1, 4, 1100000},
        {1, 1, 6, 1200000},
        {2, 1, 4, 1300000},
        {3, 0, 3, 1400000},
        {4, 0, 1, 1500000}}},
  };
  for (const DepthShapeCase& k : cases) {
    SCOPED_TRACE(k.name);
    RenderTarget target(8, 8);
    TestPolygon polygon({k.a, k.b, k.c});
    drawTriangle(RasteriseFlatDepth, polygon);
    int expectedCount = 0;
    for (const DepthRow& row : k.rows) {
      expectedCount += row.x1 - row.x0;
      for (int x = row.x0; x < row.x1; ++x) {
        SCOPED_TRACE(testing::Message() << x << ", " << row.y);
        EXPECT_EQ(target.depth(x, row.y),
                  row.leftDepth + static_cast<uint32_t>((x - row.x0) * k.pixelStep));
      }
    }
    EXPECT_EQ(target.drawnCount(), expectedCount);
  }
}

// A Split triangle whose left edge restarts at N: the running values carry
// on along N-P with the new per-row step. T (4, 0), N (0, 2), P (6, 6):
// LeftXStep -0x20000, RightXStep 0x5555, W = 152917 (W >> 6 = 2389).
struct RowRun {
  int y, x0, x1;  // columns x0 .. x1 - 1
};
const RowRun kRestartRows[] = {{0, 2, 4}, {1, 0, 4}, {2, 1, 4}, {3, 3, 5}, {4, 4, 5}};

TEST_F(RenderTest, DepthContinuesAlongTheRestartedLeftEdge) {
  RenderTarget target(8, 8);
  TestPolygon polygon({vertexAt(4, 0, 1000000), vertexAt(0, 2, 1000000), vertexAt(6, 6, 3400000)});
  drawTriangle(RasteriseFlatDepth, polygon);
  // dL 0, dR 400000: ((400000 / 2389) << 10) = 171008 per pixel; N-P adds
  // 600000 per row from row 2.
  const uint32_t leftDepth[] = {1000000, 1000000, 1600000, 2200000, 2800000};
  for (const RowRun& run : kRestartRows) {
    for (int x = run.x0; x < run.x1; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << run.y);
      EXPECT_EQ(target.depth(x, run.y), leftDepth[run.y] + (x - run.x0) * 171008u);
    }
  }
  EXPECT_EQ(target.drawnCount(), 2 + 4 + 3 + 2 + 1);
}

// The same triangle smooth, light levels 0 at T and N and 16 at P, ramp 0
// (the test table's entry is the level): dL 0, dR 0x1000 / 6 = 682, per
// pixel (682 << 16) / 152917 = 292; N-P adds 0x400 per row from row 2.
TEST_F(RenderTest, LightContinuesAlongTheRestartedLeftEdge) {
  RenderTarget target(8, 8);
  TestPolygon polygon({vertexAt(4, 0, 0, 0), vertexAt(0, 2, 0, 0), vertexAt(6, 6, 0, 0x100000)},
                      0x00);
  drawTriangle(RasteriseSmooth, polygon);
  const uint32_t leftLight[] = {0, 0, 0x400, 0x800, 0xC00};
  for (const RowRun& run : kRestartRows) {
    const uint32_t s = DitherRowTableA[run.y] & 0xFF;
    for (int x = run.x0; x < run.x1; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << run.y);
      const uint32_t seedPart = ((x - run.x0) & 1) ? s ^ (s >> 6) : s;
      const uint32_t ditherByte = (DitherColumnTableA[x & 7] ^ seedPart) & 0xFF;
      const uint32_t light = leftLight[run.y] + (x - run.x0) * 292u;
      EXPECT_EQ(target.pixel(x, run.y), ((light + ditherByte) >> 8) & 0xFF);
    }
  }
}

// The fan, last triangle first, outer vertices exchanged when back-facing.
TEST(PolygonFan, VisitsTrianglesFromTheLast) {
  struct Case {
    int count;
    int32_t backFacing;
    std::vector<std::vector<int>> triangles;
  } cases[] = {
      {4, 0, {{0, 2, 3}, {0, 1, 2}}},
      {4, 1, {{0, 3, 2}, {0, 2, 1}}},
      {5, 0, {{0, 3, 4}, {0, 2, 3}, {0, 1, 2}}},
      {3, 7, {{0, 2, 1}}},
      {2, 0, {}},
      {0, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.count << " vertices, backFacing " << k.backFacing);
    std::vector<VertexRecord> vertices(static_cast<size_t>(k.count), vertexAt(0, 0));
    TestPolygon polygon(vertices);
    std::vector<std::vector<int>> seen;
    auto index = [&](const VertexRecord* v) {
      return static_cast<int>(v - polygon.vertexPointer(0));
    };
    drawFan(polygon.record(), k.backFacing,
            [&](PolygonRecord* p, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
              EXPECT_EQ(p, polygon.record());
              seen.push_back({index(a), index(b), index(c)});
            });
    EXPECT_EQ(seen, k.triangles);
  }
}

// A quadrilateral wound counter-clockwise draws only when not back-facing,
// one wound clockwise only when back-facing; every polygon operation.
TEST_F(RenderTest, BackFacingMirrorsTheWinding) {
  const PrimitiveFn operations[] = {
      DrawPolygonFlat,
      DrawPolygonFlatDepth,
      DrawPolygonSmooth,
      DrawPolygonSmoothDepth,
      DrawPolygonFlatScreenDoor,
      DrawPolygonFlatScreenDoorDepth,
      DrawPolygonSmoothScreenDoor,
      DrawPolygonSmoothScreenDoorDepth,
  };
  RenderTarget target(12, 12);
  const std::vector<VertexRecord> counterClockwise = {vertexAt(1, 1, 9), vertexAt(1, 10, 9),
                                                      vertexAt(10, 10, 9), vertexAt(10, 1, 9)};
  const std::vector<VertexRecord> clockwise(counterClockwise.rbegin(), counterClockwise.rend());
  for (size_t op = 0; op < std::size(operations); ++op) {
    for (int32_t backFacing : {0, 1}) {
      for (bool wound : {true, false}) {
        SCOPED_TRACE(testing::Message() << "operation " << op << " backFacing " << backFacing
                                        << (wound ? " counter-clockwise" : " clockwise"));
        target.clear();
        target.clearDepth(0);
        TestPolygon polygon(wound ? counterClockwise : clockwise, 0x40, 0x20000);
        EXPECT_EQ(operations[op](polygon.record(), backFacing), 0);
        const bool drawn = (backFacing != 0) != wound;
        // The 9 x 9 square, all of it at opacity 255.
        EXPECT_EQ(target.drawnCount(), drawn ? 81 : 0);
      }
    }
  }
}

}  // namespace
