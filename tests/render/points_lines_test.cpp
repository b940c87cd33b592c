// Points, the line rasteriser, outlines and polylines.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/lines.h"
#include "render/primitives.h"
#include "tests/support/render_fixture.h"

namespace {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

PixelSet drawnPixels(RenderTarget& target) {
  PixelSet pixels;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      if (target.pixel(x, y) != kBackground) pixels.insert({x, y});
    }
  }
  return pixels;
}

// --- points -----------------------------------------------------------------

TEST_F(RenderTest, PointsPlotEveryListedVertexInsideTheRaster) {
  RenderTarget target(8, 8);
  TestPolygon polygon({vertexAt(1, 1), vertexAt(2, 5), vertexAt(6, 3), vertexAt(7, 7)}, 0x40,
                      0x30000);
  polygon.vertex(1).outcode = 0x40;  // a host bit: still plotted
  polygon.vertex(2).outcode = 0x01;  // outside: skipped
  polygon.vertex(3).x += 0xFFFF;     // fractions are dropped
  EXPECT_EQ(DrawPointsFlat(polygon.record(), 0), 0);
  EXPECT_EQ(drawnPixels(target), (PixelSet{{1, 1}, {2, 5}, {7, 7}}));
  EXPECT_EQ(target.pixel(7, 7), shadeEntry(0x40, 3));
}

TEST_F(RenderTest, PointsHonourBackFacingOnlyForOneSidedMaterials) {
  RenderTarget target(8, 8);
  const PrimitiveFn operations[] = {DrawPointsFlat, DrawPointsFlatDepth, DrawPointsSmooth,
                                    DrawPointsSmoothDepth};
  for (PrimitiveFn draw : operations) {
    for (uint8_t flags : {uint8_t{0}, uint8_t{0x07}, kRenderTwoSided}) {
      for (int32_t backFacing : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "flags " << int{flags} << " backFacing " << backFacing);
        target.clear();
        target.clearDepth(0);
        TestPolygon polygon({vertexAt(3, 4, 10, 0x50000)}, 0x40, 0x20000, flags);
        draw(polygon.record(), backFacing);
        const bool drawn = !backFacing || (flags & kRenderTwoSided);
        EXPECT_EQ(target.drawnCount(), drawn ? 1 : 0);
      }
    }
  }
}

TEST_F(RenderTest, SmoothPointsTakeEachVertexLight) {
  RenderTarget target(8, 8);
  TestPolygon polygon({vertexAt(1, 1, 0, 0x20000), vertexAt(2, 2, 0, 0x1F0000)}, 0x60, 0x50000);
  DrawPointsSmooth(polygon.record(), 0);
  EXPECT_EQ(target.pixel(1, 1), shadeEntry(0x60, 29));  // mirrored ramp
  EXPECT_EQ(target.pixel(2, 2), shadeEntry(0x60, 0));
}

// Points over a stored depth: drawn only when strictly nearer.
TEST_F(RenderTest, DepthPointsNeedANearerValue) {
  RenderTarget target(8, 8);
  for (PrimitiveFn draw : {DrawPointsFlatDepth, DrawPointsSmoothDepth}) {
    target.clear();
    target.clearDepth(500);
    TestPolygon polygon({vertexAt(1, 1, 499), vertexAt(2, 2, 500), vertexAt(3, 3, 501)});
    draw(polygon.record(), 0);
    EXPECT_EQ(drawnPixels(target), (PixelSet{{3, 3}}));
    EXPECT_EQ(target.depth(3, 3), 501u);
    EXPECT_EQ(target.depth(2, 2), 500u);
  }
}

// --- the line rasteriser ----------------------------------------------------

struct LineCase {
  const char* name;
  VertexRecord first, second;
  std::vector<Pixel> points;
};

VertexRecord at(int x, int y) { return vertexAt(x, y); }

VertexRecord atFixed(int32_t x, int32_t y) {
  VertexRecord v{};
  v.x = x;
  v.y = y;
  return v;
}

class LineRasteriser : public RenderTest, public ::testing::WithParamInterface<LineCase> {};

// Raster 10 x 10 (clip limits 10.0): the right and bottom edge rules.
TEST_P(LineRasteriser, PlotsTheExpectedPixels) {
  const LineCase& k = GetParam();
  for (bool depth : {false, true}) {
    SCOPED_TRACE(depth ? "Depth form" : "plain form");
    RenderTarget target(10, 10);
    MaterialRecord material{};
    material.colour = 0x40;
    const int32_t light = 0x20000;
    if (depth) {
      rasteriseLineDepth(&k.first, &k.second, &material, &light);
    } else {
      rasteriseLine(&k.first, &k.second, &material, &light);
    }
    EXPECT_EQ(drawnPixels(target), PixelSet(k.points.begin(), k.points.end()));
    for (const Pixel& p : k.points) EXPECT_EQ(target.pixel(p.first, p.second), shadeEntry(0x40, 2));
    EXPECT_EQ(target.guardDamage(), 0);
  }
}

// clang-format off
const LineCase kLineCases[] = {
    {"Shallow", at(0, 0), at(4, 2), {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    {"ShallowGivenBackwards", at(4, 2), at(0, 0), {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    {"OnePixel", at(3, 3), at(3, 3), {{3, 3}}},
    {"FractionsCleared", atFixed(0x3FFFF, 0x3FFFF), atFixed(0x30000, 0x38000), {{3, 3}}},
    {"VerticalUp", at(3, 5), at(3, 1), {{3, 5}, {3, 4}, {3, 3}, {3, 2}}},
    {"VerticalDown", at(3, 1), at(3, 5), {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
    // x steps by 2/6 truncated (0x5555): three steps stay short of column 2.
    {"Steep", at(1, 0), at(3, 6), {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"SteepUpward", at(0, 6), at(2, 0), {{0, 6}, {0, 5}, {0, 4}, {0, 3}, {1, 2}, {1, 1}}},
    {"Horizontal", at(2, 7), at(6, 7), {{2, 7}, {3, 7}, {4, 7}, {5, 7}}},
    // The end on the right edge, steeper than wide: x pulled in by one unit.
    {"RightEdgeSteep", at(9, 0), at(10, 4), {{9, 0}, {9, 1}, {9, 2}, {9, 3}}},
    // Two columns wide: 0x1FFFF / 4 per point keeps the third point in column 8.
    {"RightEdgeSteepTwoColumns", at(8, 0), at(10, 4), {{8, 0}, {8, 1}, {8, 2}, {9, 3}}},
    // The same going up: the height is taken unsigned.
    {"RightEdgeSteepUpward", at(10, 0), at(8, 4), {{8, 4}, {8, 3}, {8, 2}, {9, 1}}},
    // Wider than steep: not pulled in, and the end is never plotted anyway.
    {"RightEdgeShallow", at(6, 2), at(10, 3), {{6, 2}, {7, 2}, {8, 2}, {9, 2}}},
    {"AlongTheRightEdge", at(10, 2), at(10, 8), {}},
    {"AlongTheBottomEdge", at(2, 10), at(8, 10), {}},
    // The start on the bottom edge: y pulled in by one unit, so the step is
    // just short of a row and row 9 is plotted twice.
    {"StartOnTheBottomEdge", at(4, 10), at(4, 6), {{4, 9}, {4, 8}, {4, 7}}},
    // The same start going up and right: dy >> 16 is -4 (not |dy| >> 16 = 3),
    // so four points step x by half a column.
    {"StartOnTheBottomEdgeDiagonal", at(4, 10), at(6, 6), {{4, 9}, {5, 8}, {5, 7}}},
    // The end on the bottom edge, wider than steep: pulled in by one unit.
    {"EndOnTheBottomEdgeShallow", at(0, 8), at(4, 10), {{0, 8}, {1, 8}, {2, 8}, {3, 9}}},
    // Steeper than wide: kept, and the end row is never reached.
    {"EndOnTheBottomEdgeSteep", at(5, 7), at(6, 10), {{5, 7}, {5, 8}, {5, 9}}},
    {"CornerToCorner", at(0, 0), at(10, 10),
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, LineRasteriser, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 100-pixel raster: (99, 0) to (100, 10) keeps its x at 100 minus one
// unit, so every point is at x = 99.
TEST_F(RenderTest, LineToTheRightEdgeStaysInTheLastColumn) {
  RenderTarget target(100, 12);
  MaterialRecord material{};
  const int32_t light = 0;
  const VertexRecord a = at(99, 0), b = at(100, 10);
  rasteriseLine(&a, &b, &material, &light);
  PixelSet expected;
  for (int y = 0; y < 10; ++y) expected.insert({99, y});
  EXPECT_EQ(drawnPixels(target), expected);
  EXPECT_EQ(target.guardDamage(), 0);
}

// Depth is stepped along the line; a point is plotted over an equal stored
// depth (inclusive) and not over a nearer one.
TEST_F(RenderTest, LineDepthIsInclusiveAndStepped) {
  RenderTarget target(10, 4);
  target.clearDepth(1200);
  VertexRecord a = at(0, 1), b = at(8, 1);
  a.z = 1000;
  b.z = 1800;  // step 100 per point: 1000, 1100, ..., 1700
  MaterialRecord material{};
  const int32_t light = 0;
  rasteriseLineDepth(&a, &b, &material, &light);
  for (int x = 0; x < 10; ++x) {
    SCOPED_TRACE(x);
    const uint32_t z = 1000u + 100u * x;
    const bool drawn = x < 8 && z >= 1200;
    EXPECT_EQ(target.pixel(x, 1) != kBackground, drawn);
    EXPECT_EQ(target.depth(x, 1), drawn ? z : 1200u);
  }
}

// --- outlines and polylines --------------------------------------------------

TEST_F(RenderTest, OutlineSkipsAVertexThatEndsBothOfItsEdges) {
  RenderTarget target(12, 10);
  TestPolygon polygon({at(0, 0), at(10, 0), at(5, 8)});
  DrawOutlineFlat(polygon.record(), 0);
  const PixelSet pixels = drawnPixels(target);
  EXPECT_EQ(pixels.count({10, 0}), 0u);
  EXPECT_EQ(pixels.count({0, 0}), 1u);
  EXPECT_EQ(pixels.count({5, 8}), 1u);
  EXPECT_EQ(pixels.count({9, 0}), 1u);
  EXPECT_EQ(pixels.size(), 8u + 10u + 8u - 1u);  // (0,0) starts two edges
}

struct ListCase {
  const char* name;
  PrimitiveFn draw;
  std::vector<VertexRecord> vertices;
  std::vector<uint8_t> outcodes;
  int32_t backFacing;
  uint8_t renderFlags;
  PixelSet expected;
};

class VertexLists : public RenderTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(VertexLists, DrawTheirSegments) {
  const ListCase& k = GetParam();
  RenderTarget target(10, 10);
  TestPolygon polygon(k.vertices, 0x40, 0x10000, k.renderFlags);
  for (size_t i = 0; i < k.outcodes.size(); ++i) {
    polygon.vertex(static_cast<int>(i)).outcode = k.outcodes[i];
  }
  EXPECT_EQ(k.draw(polygon.record(), k.backFacing), 0);
  EXPECT_EQ(drawnPixels(target), k.expected);
}

// clang-format off
const ListCase kListCases[] = {
    {"PolylineOfOneVertex", DrawPolylineFlat, {at(3, 3)}, {}, 0, 0, {}},
    {"OutlineOfOneVertex", DrawOutlineFlat, {at(3, 3)}, {}, 0, 0, {{3, 3}}},
    {"OutlineOfOneOutsideVertex", DrawOutlineFlat, {at(3, 3)}, {0x04}, 0, 0, {}},
    {"OutlineOfOneVertexHostBits", DrawOutlineFlat, {at(3, 3)}, {0xC0}, 0, 0, {{3, 3}}},
    {"OutlineOfNoVertex", DrawOutlineFlat, {}, {}, 0, 0, {}},
    // No first vertex to take the light from: nothing is read.
    {"SmoothOutlineOfNoVertex", DrawOutlineSmoothDepth, {}, {}, 0, 0, {}},
    {"SmoothPolylineOfNoVertex", DrawPolylineSmooth, {}, {}, 0, 0, {}},
    {"Polyline", DrawPolylineFlat, {at(0, 0), at(3, 0), at(3, 3)}, {}, 0, 0,
     {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {3, 3}}},
    // A segment whose two ends share an outside bit is skipped.
    {"PolylineSharedOutcode", DrawPolylineFlat, {at(0, 0), at(3, 0), at(3, 3)}, {0x01, 0x01, 0x02},
     0, 0, {{3, 1}, {3, 2}, {3, 3}}},
    {"PolylineIgnoresBackFacing", DrawPolylineSmooth, {at(0, 0), at(3, 0)}, {}, 1, 0,
     {{0, 0}, {1, 0}, {2, 0}}},
    {"OutlineBackFacing", DrawOutlineFlat, {at(0, 0), at(0, 3), at(3, 0)}, {}, 1, 0, {}},
    {"OutlineBackFacingTwoSided", DrawOutlineSmooth, {at(0, 0), at(0, 3), at(3, 0)}, {}, 1,
     kRenderTwoSided, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 1}, {1, 0}, {2, 0}}},
    // The closing edge from P0 to the last vertex shares an outside bit.
    {"OutlineClosingEdgeRejected", DrawOutlineFlatDepth, {at(0, 0), at(0, 3), at(3, 0)},
     {0x08, 0x00, 0x08}, 0, 0, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 1}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, VertexLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Smooth outlines and polylines take P0's light for the whole primitive and
// leave it in the polygon, even when nothing is drawn.
TEST_F(RenderTest, SmoothListsStoreTheFirstVertexLight) {
  RenderTarget target(10, 10);
  struct Case {
    PrimitiveFn draw;
    int32_t backFacing;
  } cases[] = {{DrawOutlineSmooth, 0},
               {DrawOutlineSmooth, 1},
               {DrawOutlineSmoothDepth, 1},
               {DrawPolylineSmooth, 0},
               {DrawPolylineSmoothDepth, 0}};
  for (const Case& k : cases) {
    target.clear();
    target.clearDepth(0);
    TestPolygon polygon(
        {vertexAt(1, 1, 5, 0x70000), vertexAt(6, 1, 5, 0x20000), vertexAt(6, 6, 5, 0x20000)}, 0x40,
        0x10000);
    k.draw(polygon.record(), k.backFacing);
    EXPECT_EQ(polygon.record()->light, 0x70000);
    for (const Pixel& p : drawnPixels(target)) {
      EXPECT_EQ(target.pixel(p.first, p.second), shadeEntry(0x40, 7));
    }
    EXPECT_EQ(target.drawnCount() > 0, k.backFacing == 0);
  }
}

}  // namespace
