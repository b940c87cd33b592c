// The exact-path span routines of every family, through the family entries,
// against the per-pixel reference over random single-row spans: every
// variant, lengths up to 700 pixels, perspectives that renormalise on most
// pixels, renormalisations at every pixel position of a span, and the
// accumulators left in the block to the last bit.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "driver/state.h"
#include "perspective/persp_families.h"
#include "perspective/perspective_tables.h"
#include "perspective/span_engine.h"
#include "tests/perspective/persp_fixture.h"

namespace {

using Entry = void (*)(SpanParameterBlock*);
using F = ReferenceFamily;

struct FamilyCase {
  const char* name;
  Entry entry;
  ReferenceFamily family;
};

const FamilyCase kFamilies[] = {
    {"PerspSpansUnlit", PerspSpansUnlit, {F::kUnlit, F::kNearest, F::kNoDepth, false, false}},
    {"PerspSpansFlatLit", PerspSpansFlatLit, {F::kFlat, F::kNearest, F::kNoDepth, false, false}},
    {"PerspSpansUnlitDepth",
     PerspSpansUnlitDepth,
     {F::kUnlit, F::kNearest, F::kInclusive, false, false}},
    {"PerspSpansFlatLitDepth",
     PerspSpansFlatLitDepth,
     {F::kFlat, F::kNearest, F::kInclusive, false, false}},
    {"PerspSpansSmoothLit",
     PerspSpansSmoothLit,
     {F::kSmooth, F::kNearest, F::kNoDepth, false, false}},
    {"PerspSpansSmoothLitDepth",
     PerspSpansSmoothLitDepth,
     {F::kSmooth, F::kNearest, F::kInclusive, false, true}},
    {"PerspSpansUnlitDithered",
     PerspSpansUnlitDithered,
     {F::kUnlit, F::kJitterSwappedOnLinear, F::kNoDepth, false, false}},
    {"PerspSpansFlatLitDithered",
     PerspSpansFlatLitDithered,
     {F::kFlat, F::kJitterSwappedOnLinear, F::kNoDepth, false, false}},
    {"PerspSpansUnlitDitheredDepth",
     PerspSpansUnlitDitheredDepth,
     {F::kUnlit, F::kJitter, F::kInclusive, false, false}},
    {"PerspSpansFlatLitDitheredDepth",
     PerspSpansFlatLitDitheredDepth,
     {F::kFlat, F::kJitter, F::kInclusive, false, false}},
    {"PerspScreenDoorSpansUnlit",
     PerspScreenDoorSpansUnlit,
     {F::kUnlit, F::kNearest, F::kNoDepth, true, false}},
    {"PerspScreenDoorSpansUnlitDepth",
     PerspScreenDoorSpansUnlitDepth,
     {F::kUnlit, F::kNearest, F::kStrict, true, false}},
    {"PerspScreenDoorSpansFlatLit",
     PerspScreenDoorSpansFlatLit,
     {F::kFlat, F::kNearest, F::kNoDepth, true, false}},
    {"PerspScreenDoorSpansFlatLitDepth",
     PerspScreenDoorSpansFlatLitDepth,
     {F::kFlat, F::kNearest, F::kStrict, true, false}},
    {"PerspScreenDoorSpansSmoothLit",
     PerspScreenDoorSpansSmoothLit,
     {F::kSmooth, F::kNearest, F::kNoDepth, true, false}},
    {"PerspScreenDoorSpansSmoothLitDepth",
     PerspScreenDoorSpansSmoothLitDepth,
     {F::kSmooth, F::kNearest, F::kStrict, true, false}},
};

constexpr int kWidth = 720;

// One row's span: the ends' q and coordinates (16.16), columns x0 to x1 - 1.
struct Span {
  int32_t x0, x1;
  bool rightToLeft;
  uint32_t startQ, endQ;
  int32_t startU, startV, endU, endV;
};

class ExactSpans : public PerspectiveTest {
 protected:
  // Edge values that the row loop's step and division turn into q and
  // (u, v): the quotient by q >> 16 shifted left by the smallest shift that
  // keeps (coordinate >> shift) x (q >> 16) below 2^31. Returns the
  // coordinates as the row loop forms them.
  static void setEdge(SpanParameterBlock* b, bool left, uint32_t q, int32_t* u, int32_t* v) {
    const uint32_t divisor = q >> 16;
    int32_t shift = 1;
    while ((static_cast<uint32_t>(*u >> shift) + 1) * uint64_t{divisor} >= 0x80000000u ||
           (static_cast<uint32_t>(*v >> shift) + 1) * uint64_t{divisor} >= 0x80000000u) {
      ++shift;
    }
    (left ? b->LeftQ : b->RightQ) = q;
    (left ? b->LeftShift : b->RightShift) = shift;
    (left ? b->LeftUQ : b->RightUQ) =
        static_cast<int32_t>(static_cast<uint32_t>(*u >> shift) * divisor);
    (left ? b->LeftVQ : b->RightVQ) =
        static_cast<int32_t>(static_cast<uint32_t>(*v >> shift) * divisor);
    *u = (*u >> shift) << shift;
    *v = (*v >> shift) << shift;
  }

  SpanParameterBlock block(Span& span, int y) {
    SpanParameterBlock b = rowBlock(target_, y, texture_, span.x0, span.x1);
    b.DrawRightToLeft = span.rightToLeft ? 1 : 0;
    const bool leftIsStart = !span.rightToLeft;
    setEdge(&b, leftIsStart, span.startQ, &span.startU, &span.startV);
    setEdge(&b, !leftIsStart, span.endQ, &span.endU, &span.endV);
    return b;
  }

  RenderTarget target_{kWidth, 2};
  TestTexture texture_;
};

// The variant a span takes: direction, v falls, u falls (a zero difference
// rises).
int variantOf(const Span& s) {
  return (s.rightToLeft ? 1 : 0) + (s.endV < s.startV ? 2 : 0) + (s.endU < s.startU ? 4 : 0);
}

class ExactSpansOfEveryFamily : public ExactSpans,
                                public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(ExactSpansOfEveryFamily, DrawAsTheReferenceOverRandomSpans) {
  const FamilyCase& c = GetParam();
  std::mt19937 random(2027);
  auto uniform = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  for (int k = 0; k < 128 * 128; ++k) {
    texture_.texels[static_cast<size_t>(k)] =
        uniform(0, 9) == 0 ? 0 : static_cast<uint8_t>(uniform(1, 255));
  }
  ReferenceCounts counts;
  int variants[8] = {};
  int clamped = 0;
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    Span span{};
    // Lengths around the lane turns, and long ones.
    const int32_t n = static_cast<int32_t>(uniform(0, 2) == 0 ? uniform(1, 40) : uniform(1, 700));
    span.x0 = static_cast<int32_t>(uniform(0, kWidth - n));
    span.x1 = span.x0 + n;
    span.rightToLeft = uniform(0, 1) == 1;
    // A mild fall of q, any fall, or from near 2^31 to near the floor (a
    // renormalisation on most pixels of a short span).
    switch (uniform(0, 2)) {
      case 0:
        span.startQ = static_cast<uint32_t>(uniform(0x4000000, 0x7FFFFFFF));
        span.endQ = span.startQ - static_cast<uint32_t>(uniform(0x800000, span.startQ / 4));
        break;
      case 1:
        span.startQ = static_cast<uint32_t>(uniform(0x1000000, 0x7FFFFFFF));
        span.endQ = static_cast<uint32_t>(uniform(0x10000, span.startQ - 0x800000));
        break;
      default:
        span.startQ = static_cast<uint32_t>(uniform(0x70000000, 0x7FFFFFFF));
        span.endQ = static_cast<uint32_t>(uniform(0x10000, 0x40000));
        break;
    }
    // Coordinates anywhere in 16 texture widths, or equal ends.
    span.startU = static_cast<int32_t>(uniform(0, 0xFFFFF));
    span.startV = static_cast<int32_t>(uniform(0, 0xFFFFF));
    span.endU = uniform(0, 7) == 0 ? span.startU : static_cast<int32_t>(uniform(0, 0xFFFFF));
    span.endV = uniform(0, 7) == 0 ? span.startV : static_cast<int32_t>(uniform(0, 0xFFFFF));

    SpanParameterBlock fast = block(span, 0);
    const uint32_t startLight = static_cast<uint32_t>(uniform(0, 0x1E00));
    const uint32_t endLight = static_cast<uint32_t>(uniform(0, 0x1E00));
    fast.LeftParam = startLight;
    fast.ParamStep =
        n > 1 ? (static_cast<int32_t>(endLight) - static_cast<int32_t>(startLight)) / (n - 1) : 0;
    fast.LeftDepth = static_cast<uint32_t>(uniform(0, 0xFFFFFFFF));
    fast.DepthStep = static_cast<int32_t>(uniform(-0x100000, 0x100000));
    fast.DitherRowSeed = static_cast<uint32_t>(uniform(0, 0xFFFFFFFF));
    fast.Opacity = static_cast<uint32_t>(uniform(0, 256));
    fast.ShadeRow = c.family.light == F::kFlat
                        ? driverState.textureShadeTable + 256 * uniform(0, 31)
                        : driverState.textureShadeTable;
    for (int x = 0; x < kWidth; ++x) {
      target_.pixel(x, 0) = target_.pixel(x, 1) = static_cast<uint8_t>(random());
      // Stored depths about the span's own, so that the test goes both ways.
      target_.depth(x, 0) = target_.depth(x, 1) =
          fast.LeftDepth + static_cast<uint32_t>(uniform(-0x2000000, 0x2000000));
    }
    SpanParameterBlock slow = fast;
    slow.RowAddress = &target_.pixel(0, 1);
    slow.DepthRowAddress = &target_.depth(0, 1);
    const long exactBefore = counts.exactSpans;
    c.entry(&fast);
    referenceRows(&slow, c.family, &counts);
    ASSERT_EQ(counts.exactSpans, exactBefore + 1) << "the span takes the exact path";
    // A step too small for the table (equal ends over a long span) starts
    // at a clamped position, which the reference does not do.
    if (fast.UExpPointer == kHighestExpPosition || fast.VExpPointer == kHighestExpPosition) {
      ++clamped;
      continue;
    }
    ASSERT_EQ(target_.guardDamage(), 0);
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(target_.pixel(x, 0), target_.pixel(x, 1)) << "column " << x << " of " << n;
      ASSERT_EQ(target_.depth(x, 0), target_.depth(x, 1)) << "column " << x << " of " << n;
    }
    ASSERT_EQ(fast.UAccum, counts.lastU);
    ASSERT_EQ(fast.VAccum, counts.lastV);
    variants[variantOf(span)]++;
  }
  EXPECT_LT(clamped, 20);
  for (int v = 0; v < 8; ++v) EXPECT_GT(variants[v], 10) << "variant " << v;
  for (int k = 0; k < 8; ++k) {
    EXPECT_GT(counts.renormalisationsAt[k], 100) << "renormalisations at pixel " << k << " mod 8";
  }
  EXPECT_GT(counts.mostlyRenormalisingSpans, 10);
  EXPECT_GT(counts.zeroOffsets, 20) << "denominators still below half after doubling";
}

INSTANTIATE_TEST_SUITE_P(, ExactSpansOfEveryFamily, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                           return std::string(info.param.name);
                         });

// One coordinate rising and the other falling: the falling one adds the
// negated table, and its accumulator's low bits differ from the rising one's
// from the first pixel on. Both are left in the block to the last bit, which
// the pixels alone would not show (only the top seven bits are sampled).
TEST_F(ExactSpans, MixedSignAccumulatorsEndAsTheReferenceToTheLowBit) {
  struct Case {
    const char* what;
    int32_t n;
    bool rightToLeft;
    int32_t startU, startV, endU, endV;
  };
  const Case cases[] = {
      {"u rises, v falls", 64, false, 0x1000, 0xF000, 0xE000, 0x3000},
      {"u falls, v rises", 64, false, 0xF000, 0x1000, 0x3000, 0xE000},
      {"u rises, v falls, right to left", 65, true, 0x1000, 0xF000, 0xE000, 0x3000},
      {"u falls, v rises, right to left", 63, true, 0xF000, 0x1000, 0x3000, 0xE000},
      {"one unit each way", 9, false, 0x8000, 0x8002, 0x8002, 0x8000},
      {"one unit each way, right to left", 11, true, 0x8002, 0x8000, 0x8000, 0x8002},
  };
  uint32_t lowBits = 0;
  for (const Case& c : cases) {
    for (const uint32_t endQ : {0x20000000u, 0x10000u}) {
      Span span{100,      100 + c.n, c.rightToLeft, 0x7F000000u, endQ,
                c.startU, c.startV,  c.endU,        c.endV};
      SpanParameterBlock fast = block(span, 0);
      SpanParameterBlock slow = fast;
      slow.RowAddress = &target_.pixel(0, 1);
      PerspSpansUnlit(&fast);
      ReferenceCounts counts;
      referenceRows(&slow, {F::kUnlit, F::kNearest, F::kNoDepth, false, false}, &counts);
      EXPECT_EQ(counts.exactSpans, 1) << c.what;
      EXPECT_EQ(fast.UAccum, counts.lastU) << c.what << ", q to " << endQ;
      EXPECT_EQ(fast.VAccum, counts.lastV) << c.what << ", q to " << endQ;
      lowBits |= (counts.lastU | counts.lastV) & 0xFFFFu;
    }
  }
  EXPECT_NE(lowBits & 1u, 0u) << "the cases reach an odd accumulator";
}

}  // namespace
