// The setup of the perspective handlers: reciprocal depths, the edge shift,
// the drawing direction and the restart of the left edge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "perspective/persp_triangle.h"
#include "perspective/span_engine.h"
#include "tests/perspective/persp_fixture.h"

namespace {

struct DepthCase {
  const char* what;
  float top, next, prev;
  uint32_t qTop, qNext, qPrev;
};

TEST(ReciprocalDepths, FromTheProductsOfTheOtherDepths) {
  const DepthCase cases[] = {
      // 3 x 3 = 9 = 1.125 x 2^3: mantissa 0x900000, shifted left 7.
      {"equal depths", 3.0f, 3.0f, 3.0f, 0x48000000u, 0x48000000u, 0x48000000u},
      {"one vertex twice as far", 1.0f, 1.0f, 2.0f, 0x40000000u, 0x40000000u, 0x20000000u},
      {"2^15 times farther: the floor", 1.0f, 1.0f, 32768.0f, 0x40000000u, 0x40000000u, 0x10000u},
      {"2^14 times farther: exactly the floor", 1.0f, 1.0f, 16384.0f, 0x40000000u, 0x40000000u,
       0x10000u},
      {"2^13 times farther", 1.0f, 1.0f, 8192.0f, 0x40000000u, 0x40000000u, 0x20000u},
      {"2^40 times farther (shift of 32 or more)", 1.0f, 1.0f, 1099511627776.0f, 0x40000000u,
       0x40000000u, 0x10000u},
      {"largest mantissa", 1.0f, 1.0f, 1.99999988f, 0x7FFFFF80u, 0x7FFFFF80u, 0x40000000u},
  };
  for (const DepthCase& c : cases) {
    const ReciprocalDepths q = reciprocalDepths(c.top, c.next, c.prev);
    EXPECT_EQ(q.top, c.qTop) << c.what;
    EXPECT_EQ(q.next, c.qNext) << c.what;
    EXPECT_EQ(q.prev, c.qPrev) << c.what;
  }
}

TEST(ReciprocalDepths, EqualDepthsGiveEqualQInTheTopRange) {
  for (float depth : {0.01f, 1.0f, 1.7f, 3.0f, 1000.0f, 123456.0f}) {
    const ReciprocalDepths q = reciprocalDepths(depth, depth, depth);
    EXPECT_EQ(q.top, q.next);
    EXPECT_EQ(q.top, q.prev);
    EXPECT_GE(q.top, 0x40000000u) << depth;
    EXPECT_LE(q.top, 0x7FFFFF80u) << depth;
  }
}

struct ShiftCase {
  const char* what;
  int32_t fromU, fromV, toU, toV;
  int32_t shift;
};

TEST(EdgeSetup, ShiftKeepsCoordinatesBelow2To15) {
  const ShiftCase cases[] = {
      {"all below 1.0", 0x0000, 0xFFFF, 0x8000, 0x1234, 1},
      {"a coordinate of 1.0", 0x0000, 0x10000, 0x8000, 0x1234, 2},
      {"1.999", 0x1FFFF, 0, 0, 0, 2},
      {"2.0", 0, 0, 0x20000, 0, 3},
      {"128.0", 0, 0x800000, 0, 0, 9},
      {"255.99", 0, 0, 0, 0xFFFFFF, 9},
      {"256.0 (outside the range: the widest shift)", 0x1000000, 0, 0, 0, 9},
      {"negative (outside the range)", 0, 0, -0x10000, 0, 9},
  };
  for (const ShiftCase& c : cases) {
    VertexRecord from = perspVertex(0, 0, 1.0f, c.fromU, c.fromV);
    VertexRecord to = perspVertex(0, 9, 1.0f, c.toU, c.toV);
    EdgeSetup(EdgeSide::Left, &from, 0x40000000u, &to, 0x20000000u, 9);
    EXPECT_EQ(spanBlock.LeftShift, c.shift) << c.what;
    EXPECT_EQ(spanBlock.LeftUQ, (c.fromU >> c.shift) * 0x4000) << c.what;
    EXPECT_EQ(spanBlock.LeftVQ, (c.fromV >> c.shift) * 0x4000) << c.what;
  }
}

TEST(EdgeSetup, QStepRoundsToNearestAndUQStepTruncates) {
  VertexRecord from = perspVertex(0, 0, 1.0f, 0x8000, 0x4000);
  VertexRecord to = perspVertex(0, 4, 1.0f, 0xC000, 0);
  // Differences 10 and -10 over 4 rows: 12 / 4 = 3 and -12 / 4 = -3.
  EdgeSetup(EdgeSide::Right, &from, 0x40000000u, &to, 0x4000000Au, 4);
  EXPECT_EQ(spanBlock.RightQStep, 3);
  EdgeSetup(EdgeSide::Right, &from, 0x4000000Au, &to, 0x40000000u, 4);
  EXPECT_EQ(spanBlock.RightQStep, -3);
  EXPECT_EQ(spanBlock.RightQ, 0x4000000Au);
  // UQ: 0x4000 x 0x4000 to 0x6000 x 0x4000; VQ down to 0: steps truncate.
  EdgeSetup(EdgeSide::Right, &from, 0x40000000u, &to, 0x40000000u, 3);
  EXPECT_EQ(spanBlock.RightUQ, 0x4000 * 0x4000);
  EXPECT_EQ(spanBlock.RightUQStep, (0x6000 * 0x4000 - 0x4000 * 0x4000) / 3);
  EXPECT_EQ(spanBlock.RightVQStep, -(0x2000 * 0x4000) / 3);
}

// A family that runs the full row loop over spans that draw nothing and
// records the block as each call finds it.
std::vector<SpanParameterBlock> calls;
void drawNothing(SpanParameterBlock*) {}
const SpanVariantTable kNothing = {{drawNothing, drawNothing, drawNothing, drawNothing, drawNothing,
                                    drawNothing, drawNothing, drawNothing, drawNothing,
                                    drawNothing}};
void recordingFamily(SpanParameterBlock* block) {
  calls.push_back(*block);
  block->VariantTable = &kNothing;
  PerspRowLoopFull(block);
}

constexpr PerspExtras kLightAndDepth{false, true, true, true, false};

class PerspSetup : public PerspectiveTest {
 protected:
  // The triangle's first call.
  SpanParameterBlock setUp(std::vector<VertexRecord> vertices) {
    calls.clear();
    polygon_ = std::make_unique<TestPolygon>(vertices);
    polygon_->material().texture = &texture_.record;
    perspTriangle(polygon_->record(), polygon_->vertexPointer(0), polygon_->vertexPointer(1),
                  polygon_->vertexPointer(2), kLightAndDepth, recordingFamily);
    EXPECT_FALSE(calls.empty());
    return calls.empty() ? SpanParameterBlock{} : calls[0];
  }
  RenderTarget target_{64, 64};
  TestTexture texture_;
  std::unique_ptr<TestPolygon> polygon_;
};

struct DirectionCase {
  const char* what;
  int32_t tx, nx, px;  // T on row 0, N and P on row 20
  uint32_t tz, nz, pz;
  int32_t rightToLeft;
};

TEST_F(PerspSetup, DrawRightToLeftWhenDepthGrowsTowardsTheRight) {
  const DirectionCase cases[] = {
      {"z grows right", 10, 0, 30, 2000, 1000, 3000, 1},
      {"mirrored", 30, 10, 40, 2000, 3000, 1000, 0},
      {"constant z", 10, 0, 30, 5000, 5000, 5000, 0},
      {"z grows downward only", 10, 0, 30, 1000, 3000, 3000, 0},
  };
  for (const DirectionCase& c : cases) {
    VertexRecord t = perspVertex(c.tx, 0, 1.0f, 0, 0), n = perspVertex(c.nx, 20, 1.0f, 0, 0),
                 p = perspVertex(c.px, 20, 1.0f, 0, 0);
    t.z = c.tz, n.z = c.nz, p.z = c.pz;
    EXPECT_EQ(setUp({t, n, p}).DrawRightToLeft, c.rightToLeft) << c.what;
    EXPECT_EQ(DepthOrientation(&t, &n, &p), 1 - c.rightToLeft) << c.what;
  }
}

TEST_F(PerspSetup, TheLeftEdgeRestartsAtTheMiddleVertexWithItsOwnQ) {
  // Case (a) with h2 > h1: N at row 10, P at row 30.
  VertexRecord t = perspVertex(20, 0, 1.0f, 0x1000, 0x2000, 0x40000);
  VertexRecord n = perspVertex(5, 10, 2.0f, 0x9000, 0x3000, 0x80000);
  VertexRecord p = perspVertex(40, 30, 4.0f, 0xF000, 0xE000, 0x100000);
  t.z = n.z = p.z = 100;  // constant: left to right
  const SpanParameterBlock first = setUp({t, n, p});
  ASSERT_EQ(calls.size(), 2u);
  const SpanParameterBlock& second = calls[1];
  EXPECT_EQ(first.RowCount, 10);
  EXPECT_EQ(second.RowCount, 20);
  // The left edge: N's column, q, u q and v q.
  EXPECT_EQ(second.LeftX, 5 << 16);
  EXPECT_EQ(second.LeftQ, first.NextQ);
  EXPECT_EQ(second.LeftUQ, (0x9000 >> second.LeftShift) * static_cast<int32_t>(first.NextQ >> 16));
  EXPECT_EQ(second.LeftVQ, (0x3000 >> second.LeftShift) * static_cast<int32_t>(first.NextQ >> 16));
  EXPECT_EQ(second.LeftQStep, (static_cast<int32_t>(first.PrevQ - first.NextQ) - 10) / 20);
  // The right edge runs on from where the first call stopped.
  EXPECT_EQ(second.RightQ, first.RightQ + 10u * static_cast<uint32_t>(first.RightQStep));
  EXPECT_EQ(second.RightUQ, first.RightUQ + 10 * first.RightUQStep);
  EXPECT_EQ(second.RightX, first.RightX + 10 * first.RightXStep);
  // Light and depth continue from their running values, light with the
  // step of the edge N to P.
  EXPECT_EQ(second.LeftParam, first.LeftParam + 10u * static_cast<uint32_t>(first.LeftParamStep));
  EXPECT_EQ(second.LeftDepth, first.LeftDepth);
  EXPECT_EQ(second.LeftParamStep, ((0x100000 >> 8) - (0x80000 >> 8)) / 20);
  EXPECT_EQ(second.ParamStep, first.ParamStep);
}

TEST_F(PerspSetup, RightToLeftLightAndDepthStartOnTheRightEdge) {
  // Case (c): P on the top row, right of T; z grows right.
  VertexRecord t = perspVertex(10, 0, 4.0f, 0, 0, 0x40000);
  VertexRecord n = perspVertex(20, 16, 2.0f, 0, 0, 0x80000);
  VertexRecord p = perspVertex(42, 0, 1.0f, 0, 0, 0x100000);
  const SpanParameterBlock first = setUp({t, n, p});
  ASSERT_EQ(first.DrawRightToLeft, 1);
  EXPECT_EQ(first.LeftParam, static_cast<uint32_t>(0x100000 >> 8));  // P's light
  EXPECT_EQ(first.LeftParamStep, ((0x80000 >> 8) - (0x100000 >> 8)) / 16);
  EXPECT_EQ(first.ParamStep, ((0x40000 >> 8) - (0x100000 >> 8)) / 32);  // towards T
  EXPECT_EQ(first.LeftDepth, p.z);
  EXPECT_EQ(first.DepthStep, static_cast<int32_t>(t.z - p.z) / 32);
}

}  // namespace
