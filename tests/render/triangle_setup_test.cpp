// Triangle setup and edge walking, seen through the pixels a flat triangle
// covers and through the fixed-point helpers.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "render/fixed_point.h"
#include "render/rasterise.h"
#include "render/triangle_setup.h"
#include "tests/support/render_fixture.h"

namespace {

struct Point {
  int x, y;
};

struct CoverageCase {
  const char* name;
  Point a, b, c;
  std::vector<std::string> rows;  // expected mask from row 0; missing rows and columns are empty
};

class TriangleCoverage : public RenderTest, public ::testing::WithParamInterface<CoverageCase> {};

TEST_P(TriangleCoverage, DrawsExactlyTheExpectedPixels) {
  const CoverageCase& k = GetParam();
  RenderTarget target(22, 12);
  TestPolygon polygon({vertexAt(k.a.x, k.a.y), vertexAt(k.b.x, k.b.y), vertexAt(k.c.x, k.c.y)});
  RasteriseFlat(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                polygon.vertexPointer(2));
  std::vector<std::string> expected = k.rows;
  expected.resize(12, std::string(22, '.'));
  for (auto& row : expected) row.resize(22, '.');
  EXPECT_EQ(target.mask(), expected);
  EXPECT_EQ(target.guardDamage(), 0);
}

// The reference triangle (10, 0), (0, 10), (20, 10).
const std::vector<std::string> kReferenceRows = {
    ".........XX",         "........XXXX",         ".......XXXXXX",     "......XXXXXXXX",
    ".....XXXXXXXXXX",     "....XXXXXXXXXXXX",     "...XXXXXXXXXXXXXX", "..XXXXXXXXXXXXXXXX",
    ".XXXXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXXX",
};

const CoverageCase kCoverageCases[] = {
    {"Reference", {10, 0}, {0, 10}, {20, 10}, kReferenceRows},
    // The same vertices rotated: the same triangle.
    {"ReferenceRotated", {0, 10}, {20, 10}, {10, 0}, kReferenceRows},
    {"WrongWinding", {10, 0}, {20, 10}, {0, 10}, {}},
    {"OneRow", {2, 3}, {9, 3}, {5, 3}, {}},
    {"Collinear", {0, 0}, {3, 7}, {6, 14}, {}},
    {"TwoVerticesTheSame", {4, 1}, {4, 1}, {8, 9}, {}},
    // N on the top row left of T: left edge N-P, right edge T-P, the last row empty.
    {"NextOnTopRow", {5, 0}, {2, 0}, {3, 4}, {"..XX", "..XX", "..X"}},
    {"NextOnTopRowRightOfTop", {2, 0}, {5, 0}, {3, 4}, {}},
    // P on the top row right of T: left edge T-N, right edge P-N.
    {"PreviousOnTopRow", {2, 0}, {4, 4}, {6, 0}, {"..XXX", "...XX", "...X"}},
    {"PreviousOnTopRowLeftOfTop", {6, 0}, {4, 4}, {2, 0}, {}},
    // Left edge restarts at N: rows 2 to 5 from N with slope 1.5; the right
    // edge's truncated slope (0x5555) leaves x just short of 5 on row 2.
    {"LeftEdgeRestarts", {4, 0}, {0, 2}, {6, 6}, {"..XX", "XXXX", ".XXX", "...XX", "....X"}},
    // Right edge restarts at P, slope -1.5.
    {"RightEdgeRestarts", {2, 0}, {0, 6}, {6, 2}, {".XXX", ".XXXXX", ".XXX", "XXX", "X"}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, TriangleCoverage, ::testing::ValuesIn(kCoverageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The top vertex by the whole 32-bit y, the others following by rotation;
// ties go to the first given vertex, and to the third over the second.
TEST_F(RenderTest, OrderingRotatesTheTopVertexFirst) {
  RenderTarget target(8, 8);
  // L, B, R in winding order: accepted in every rotation.
  VertexRecord left = vertexAt(2, 1), bottom = vertexAt(3, 5), right = vertexAt(5, 1);
  struct Case {
    const char* name;
    int32_t rightFraction;  // added to R's y (L's is 0)
    const VertexRecord *a, *b, *c, *top, *next;
  } cases[] = {
      {"tie, first given wins", 0, &left, &bottom, &right, &left, &bottom},
      {"tie, first given wins (R first)", 0, &right, &left, &bottom, &right, &left},
      {"tie, third wins over second", 0, &bottom, &right, &left, &left, &bottom},
      {"fraction decides", -1, &left, &bottom, &right, &right, &left},
      {"fraction decides (B first)", 1, &bottom, &right, &left, &left, &bottom},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    right.y = vertexAt(5, 1).y + k.rightFraction;
    TriangleShape s;
    ASSERT_TRUE(setupTriangleEdges(k.a, k.b, k.c, &s));
    EXPECT_EQ(s.top, k.top);
    EXPECT_EQ(s.next, k.next);
  }
}

TEST_F(RenderTest, EdgeSlopeIsTheTruncatedQuotientOnEveryPath) {
  RenderTarget target(4, 4);  // publishes the ReciprocalTable
  EXPECT_EQ(edgeSlope(7, 2), 0x38000);
  EXPECT_EQ(edgeSlope(-31, 31), -65536);
  EXPECT_EQ(edgeSlope(-3, 1), -3 * 65536);
  EXPECT_EQ(edgeSlope(-7, 2), -0x38000);
  for (int h = 1; h <= 40; ++h) {
    for (int dx = -40; dx <= 40; ++dx) {
      SCOPED_TRACE(testing::Message() << "dx " << dx << " h " << h);
      ASSERT_EQ(edgeSlope(dx, h), static_cast<int32_t>(int64_t{dx} * 65536 / h));
    }
  }
  EXPECT_EQ(edgeSlope(639, 479), static_cast<int32_t>(int64_t{639} * 65536 / 479));
}

TEST(RowStep, HeightTwoShiftsAndOthersTruncate) {
  struct Case {
    int32_t difference, h, step;
  } cases[] = {
      {0, 5, 0},   {7, 1, 7}, {-7, 1, -7},    {7, 2, 3},
      {-7, 2, -4},  // an arithmetic shift
      {-7, 3, -2}, {7, 3, 2}, {1000, 31, 32}, {INT32_MIN, 3, INT32_MIN / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difference << " over " << c.h);
    EXPECT_EQ(rowStep(c.difference, c.h), c.step);
  }
}

TEST(FixedDivide, QuotientsAndSaturation) {
  struct Case {
    int32_t a, b, result;
  } cases[] = {
      {0, 5, 0},
      {5, 0, 5},  // a zero divisor gives the dividend
      {1, 1, 65536},
      {-1, 1, -65536},
      {1, 3, 21845},
      {-1, 3, -21845},  // truncated toward zero
      {3, -2, -98304},
      {0x7FFF, 1, 0x7FFF0000},
      {0x8000, 1, INT32_MAX},  // |a| >> 15 reaches |b|
      {-0x8000, 1, INT32_MIN},
      {0x8000, -1, INT32_MIN},
      {-0x8000, -1, INT32_MAX},
      {INT32_MIN, 3, INT32_MIN},
      {INT32_MIN, -65536, INT32_MAX},
      {0x7FFFFFFF, 0x10000, INT32_MAX},
      {0x7FFFFFFF, 0x10001, static_cast<int32_t>(int64_t{0x7FFFFFFF} * 65536 / 0x10001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(FixedDivide(c.a, c.b), c.result);
    if (c.b > 0) {
      EXPECT_EQ(FixedDividePositive(c.a, c.b), c.result);
    }
  }
}

// Around the dividends where one 32-bit division stands in for the 64-bit
// one, and over random operands: the rule computed on 64-bit values.
TEST(FixedDivide, AgreesWithTheRuleOnBothDivisionPaths) {
  auto rule = [](int32_t a, int32_t b) -> int32_t {
    if (a == 0 || b == 0) return a;
    const int64_t magnitudeA = a < 0 ? -int64_t{a} : int64_t{a};
    const int64_t magnitudeB = b < 0 ? -int64_t{b} : int64_t{b};
    if ((magnitudeA >> 15) >= magnitudeB) return (a < 0) == (b < 0) ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(int64_t{a} * 65536 / b);
  };
  std::vector<std::pair<int32_t, int32_t>> operands;
  for (int32_t a : {0x7FFE, 0x7FFF, 0x8000, 0x8001, -0x7FFF, -0x8000, -0x8001, 1, -1}) {
    for (int32_t b : {1, 2, 3, 0x7FFF, 0x8000, 0x10001, 0x7FFFFFFF, -3, -0x10001}) {
      operands.push_back({a, b});
    }
  }
  std::mt19937 random(5);
  for (int k = 0; k < 20000; ++k) {
    const int32_t a = static_cast<int32_t>(random()) >> (random() % 31);
    const int32_t b = static_cast<int32_t>(random()) >> (random() % 31);
    operands.push_back({a, b});
  }
  for (const auto& [a, b] : operands) {
    SCOPED_TRACE(testing::Message() << a << " / " << b);
    ASSERT_EQ(FixedDivide(a, b), rule(a, b));
    if (b > 0) {
      ASSERT_EQ(FixedDividePositive(a, b), rule(a, b));
    }
  }
}

TEST(TexturePacking, FieldsAndNegativeSteps) {
  EXPECT_EQ(packTexturePair(-1, 0), 0x7FFFu);  // a step of -1/65536 texture widths
  EXPECT_EQ(packTexturePair(0, -1), 0x7FFF0000u);
  EXPECT_EQ(packTexturePair(0x10000, 0), 0u);               // one whole width wraps to 0
  EXPECT_EQ(packTexturePair(0x8000, 0x8000), 0x40004000u);  // texel 64, 64
  EXPECT_EQ(packTexturePair(0x200, 0x10200), 0x01000100u);  // one texel each
  // Adding a packed -1/65536 step and masking walks back across the wrap.
  const uint32_t back = (packTexturePair(0, 0) + packTexturePair(-0x100, -0x100)) & 0x7FFF7FFFu;
  EXPECT_EQ(back, packTexturePair(0xFF00, 0xFF00));
}

// Per-pixel and per-row steps of each rule on known shapes.
TEST_F(RenderTest, QuantityStepsFollowEachRule) {
  RenderTarget target(64, 64);
  TriangleShape s;
  // Split, h1 = 4, h2 = 8: LeftXStep -0x10000, RightXStep 0x8000, W = 0x18000.
  VertexRecord t = vertexAt(8, 0), n = vertexAt(4, 4), p = vertexAt(12, 8);
  ASSERT_TRUE(setupTriangleEdges(&t, &n, &p, &s));
  ASSERT_EQ(s.kind, TriangleCase::Split);
  ASSERT_EQ(s.width, 0x18000);

  QuantitySteps depth = quantitySteps<DepthRule>(s, 1000, 1400, 3000);
  EXPECT_EQ(depth.start, 1000);
  EXPECT_EQ(depth.rowStep, 100);
  EXPECT_EQ(depth.restartRowStep, 400);  // (3000 - 1400) / 4
  // dR = 250, dL = 100: (150 / (0x18000 >> 6)) << 10 = (150 / 1536) << 10 = 0.
  EXPECT_EQ(depth.pixelStep, 0);
  depth = quantitySteps<DepthRule>(s, 0, 400000, 2000000);
  // dL = 100000, dR = 250000: (150000 / 1536) << 10 = 97 << 10.
  EXPECT_EQ(depth.pixelStep, 97 << 10);

  // Light: 16-bit differences; ((dR - dL) << 16) / W narrowed to 16 bits.
  QuantitySteps light = quantitySteps<LightRule>(s, 0x1000, 0x1400, 0x1F00);
  EXPECT_EQ(light.rowStep, 0x100);
  EXPECT_EQ(light.pixelStep, static_cast<int32_t>((int64_t{0x1E0 - 0x100} << 16) / 0x18000));
  light = quantitySteps<LightRule>(s, 0xFF00, 0x0300, 0xFF00);  // wraps forward by 0x400
  EXPECT_EQ(light.rowStep, 0x100);

  QuantitySteps texture = quantitySteps<TextureRule>(s, 0, 0x40000, 0);
  EXPECT_EQ(texture.pixelStep, FixedDivide(0 - 0x10000, 0x18000));
}

TEST_F(RenderTest, DepthStepWithNarrowWidthIsTheDifference) {
  EXPECT_EQ(DepthRule::splitPixelStep(1000, 0x20), 1000);
  EXPECT_EQ(DepthRule::splitPixelStep(0, 0x20), 0);
  EXPECT_EQ(DepthRule::splitPixelStep(-1000, 0x40), -1000 * 1024);
}

}  // namespace
