// The span engine on single rows set up directly: the path each span takes,
// where it samples, its write order, the exact path's corner cases, and the
// pixel stages' worked cases.
#include <gtest/gtest.h>

#include <vector>

#include "driver/state.h"
#include "perspective/persp_families.h"
#include "perspective/persp_handlers.h"
#include "perspective/span_engine.h"
#include "render/dither_tables.h"
#include "tests/perspective/persp_fixture.h"

namespace {

// Every routine entry of the last row loop run, by table position.
std::vector<int> entries;
template <int Entry>
void recordEntry(SpanParameterBlock*) {
  entries.push_back(Entry);
}
const SpanVariantTable kRecording = {
    {recordEntry<0>, recordEntry<1>, recordEntry<2>, recordEntry<3>, recordEntry<4>, recordEntry<5>,
     recordEntry<6>, recordEntry<7>, recordEntry<8>, recordEntry<9>}};

// Edge values that give, after the row loop's step, q and (u, v) exactly.
void setEdge(SpanParameterBlock* b, bool left, uint32_t q, int32_t u, int32_t v) {
  const int32_t divisor = static_cast<int32_t>(q >> 16);
  (left ? b->LeftQ : b->RightQ) = q;
  (left ? b->LeftShift : b->RightShift) = 1;
  (left ? b->LeftUQ : b->RightUQ) = (u >> 1) * divisor;
  (left ? b->LeftVQ : b->RightVQ) = (v >> 1) * divisor;
}

class SpanEngine : public PerspectiveTest {
 protected:
  // One row, columns x0 to x1 - 1 of target row `row`; q and (u, v) at the
  // left and right ends as given (u, v even).
  SpanParameterBlock row(int32_t x0, int32_t x1, int32_t rightToLeft, uint32_t leftQ, int32_t leftU,
                         int32_t leftV, uint32_t rightQ, int32_t rightU, int32_t rightV,
                         int y = 0) {
    SpanParameterBlock b = rowBlock(target_, y, texture_, x0, x1);
    b.ShadeRow = driverState.textureShadeTable;
    b.Opacity = 255;
    b.DrawRightToLeft = rightToLeft;
    setEdge(&b, true, leftQ, leftU, leftV);
    setEdge(&b, false, rightQ, rightU, rightV);
    return b;
  }
  int entryFor(SpanParameterBlock b, void (*loop)(SpanParameterBlock*)) {
    entries.clear();
    b.VariantTable = &kRecording;
    loop(&b);
    return entries.size() == 1 ? entries[0] : -1;
  }
  RenderTarget target_{128, 8};
  TestTexture texture_;
};

struct PathCase {
  const char* what;
  uint32_t qs, qe;
  bool exact;            // opaque families
  bool screenDoorExact;  // screen-door routines
};

TEST_F(SpanEngine, PathByTheFallOfQAlongTheSpan) {
  const PathCase cases[] = {
      {"q falls by 2^23 - 1", 0x40000000u, 0x40000000u - 0x7FFFFF, false, true},
      {"q falls by 2^23", 0x40000000u, 0x40000000u - 0x800000, true, true},
      {"constant q", 0x50000000u, 0x50000000u, false, false},
      {"top ten bits equal, falling", 0x403FFFFFu, 0x40000000u, false, false},
      {"0x00400000 to 0x003FFFFF", 0x00400000u, 0x003FFFFFu, false, true},
      {"rising q", 0x10000000u, 0x70000000u, false, false},
      {"rising by one", 0x3FFFFFFFu, 0x40000000u, false, false},
  };
  for (const PathCase& c : cases) {
    for (int32_t rtl = 0; rtl < 2; ++rtl) {
      const uint32_t leftQ = rtl ? c.qe : c.qs, rightQ = rtl ? c.qs : c.qe;
      const SpanParameterBlock b = row(10, 30, rtl, leftQ, 0x1000, 0x2000, rightQ, 0x3000, 0x1000);
      const int linear = rtl ? kLinearRightToLeft : kLinearLeftToRight;
      const int opaque = entryFor(b, PerspRowLoop);
      const int screenDoor = entryFor(b, PerspScreenDoorRowLoop);
      EXPECT_EQ(opaque != linear, c.exact) << c.what << ", right to left " << rtl;
      EXPECT_EQ(screenDoor != linear, c.screenDoorExact) << c.what << ", right to left " << rtl;
      if (c.exact) {
        // u rises and v falls from the left end to the right.
        EXPECT_EQ(opaque, rtl ? 1 + 4 : 0 + 2) << c.what;
      }
    }
  }
}

// Texel of column c of texture row r: each pixel tells where it sampled.
constexpr int32_t kColumn = 0x200;  // one texel in 16.16 texture widths

TEST_F(SpanEngine, OnePixelSpansSampleTheEndCoordinates) {
  texture_.fill([](int row, int column) { return row == 16 ? column + 1 : 200; });
  struct Case {
    const char* what;
    uint32_t qs, qe;
  } cases[] = {{"linear", 0x40000000u, 0x40000000u}, {"exact", 0x40000000u, 0x20000000u}};
  for (const Case& c : cases) {
    for (int32_t rtl = 0; rtl < 2; ++rtl) {
      target_.clear();
      // Start (20, 40), end (32, 16) in texels.
      const int32_t su = 20 * kColumn + 0x100, sv = 40 * kColumn + 0x100;
      const int32_t eu = 32 * kColumn + 0x100, ev = 16 * kColumn + 0x100;
      SpanParameterBlock b =
          rtl ? row(7, 8, 1, c.qe, eu, ev, c.qs, su, sv) : row(7, 8, 0, c.qs, su, sv, c.qe, eu, ev);
      PerspSpansUnlit(&b);
      EXPECT_EQ(target_.pixel(7, 0), 33) << c.what << ", right to left " << rtl;
      EXPECT_EQ(target_.drawnCount(), 1);
    }
  }
}

TEST_F(SpanEngine, RightToLeftSpansStartAtTheRightEnd) {
  for (int c = 0; c < 128; ++c) texture_.at(0, c) = static_cast<uint8_t>(c + 1);
  // Columns 10 to 19, u from texel 8 at the left end to texel 24 at the
  // right; the linear step is 1.6 texels.
  const int32_t leftU = 8 * kColumn, rightU = 24 * kColumn;
  SpanParameterBlock b = row(10, 20, 1, 0x40000000u, leftU, 0, 0x40000000u, rightU, 0);
  PerspSpansUnlit(&b);
  std::vector<int> rightToLeft, leftToRight;
  for (int x = 10; x < 20; ++x) rightToLeft.push_back(target_.pixel(x, 0) - 1);
  // Sampled one step in from the start end: the leftmost pixel at the left
  // end's coordinates.
  EXPECT_EQ(rightToLeft, (std::vector<int>{8, 9, 11, 12, 14, 16, 17, 19, 20, 22}));
  target_.clear();
  b = row(10, 20, 0, 0x40000000u, leftU, 0, 0x40000000u, rightU, 0);
  PerspSpansUnlit(&b);
  for (int x = 10; x < 20; ++x) leftToRight.push_back(target_.pixel(x, 0) - 1);
  // The truncated step leaves the last pixel just short of texel 24.
  EXPECT_EQ(leftToRight, (std::vector<int>{9, 11, 12, 14, 15, 17, 19, 20, 22, 23}));
  EXPECT_EQ(target_.rowMask(0).find('X'), 10u);
  EXPECT_EQ(target_.drawnCount(), 10);
}

TEST_F(SpanEngine, EqualStartAndEndUOnTheExactPathRiseByOneUnit) {
  // u constant at 0.25, v from 0 to 0.5; q halves along the span.
  SpanParameterBlock b = row(0, 100, 0, 0x40000000u, 0x4000, 0, 0x20000000u, 0x4000, 0x8000);
  EXPECT_EQ(entryFor(b, PerspRowLoop), 0);  // neither coordinate falls
  PerspSpansUnlit(&b);
  // One 16.16 unit over the span is 2^16 accumulator units.
  const int64_t advance = int64_t{b.UAccum} - (int64_t{0x4000} << 16);
  EXPECT_NEAR(static_cast<double>(advance), 65536.0, 65536.0 / 64);
  EXPECT_NEAR(static_cast<double>(b.VAccum), double(0x8000) * 65536.0,
              double(0x8000) * 65536.0 / 256);
}

TEST_F(SpanEngine, StrongPerspectiveRenormalisesAndUsesOffsetZero) {
  for (int k = 0; k < 128 * 128; ++k)
    texture_.texels[static_cast<size_t>(k)] = static_cast<uint8_t>(k % 251 + 1);
  for (int32_t rtl = 0; rtl < 2; ++rtl) {
    // q from near 2^31 down to the floor over 120 pixels.
    const uint32_t qs = 0x7FFF0000u, qe = 0x10000u;
    const int32_t su = 0x2000, sv = 0x1000, eu = 0xE000, ev = 0xF000;
    SpanParameterBlock fast =
        rtl ? row(4, 124, 1, qe, eu, ev, qs, su, sv) : row(4, 124, 0, qs, su, sv, qe, eu, ev);
    SpanParameterBlock slow = fast;
    slow.RowAddress = &target_.pixel(0, 1);
    PerspSpansUnlit(&fast);
    ReferenceCounts counts;
    referenceRows(&slow,
                  {ReferenceFamily::kUnlit, ReferenceFamily::kNearest, ReferenceFamily::kNoDepth,
                   false, false},
                  &counts);
    EXPECT_EQ(counts.exactSpans, 1);
    EXPECT_GT(counts.renormalisations, 10);
    EXPECT_GT(counts.zeroOffsets, 0) << "a denominator still below half after doubling";
    EXPECT_EQ(target_.rowMask(0), target_.rowMask(1));
    for (int x = 4; x < 124; ++x) ASSERT_EQ(target_.pixel(x, 0), target_.pixel(x, 1)) << x;
    target_.clear();
  }
}

// The screen-door and noise bytes of a span, from the dither tables.
std::vector<uint32_t> noiseBytes(const uint32_t* columns, int32_t x0, uint32_t seed, int n) {
  uint32_t s = columns[x0 & 7] ^ (seed & 0xFF);
  std::vector<uint32_t> bytes;
  for (int k = 0; k < n; ++k) {
    bytes.push_back(s & 0xFF);
    s ^= s >> 6;
  }
  return bytes;
}

TEST_F(SpanEngine, OpacityZeroDrawsNothingAnd255AllButByte255) {
  for (uint32_t opacity : {0u, 255u}) {
    for (int32_t rtl = 0; rtl < 2; ++rtl) {
      target_.clear();
      target_.clearDepth(0);
      SpanParameterBlock b = row(3, 67, rtl, 0x40000000u, 0, 0, 0x40000000u, 0x8000, 0x8000);
      // The seed that makes the first byte 255.
      const uint32_t* columns = rtl ? DitherColumnTableB : DitherColumnTableA;
      const uint32_t seed = (columns[rtl ? 67 & 7 : 3] & 0xFF) ^ 0xFF;
      b.Opacity = opacity;
      b.DitherRowSeed = seed;
      b.LeftDepth = 1000;
      PerspScreenDoorSpansUnlitDepth(&b);
      const std::vector<uint32_t> bytes = noiseBytes(columns, rtl ? 67 : 3, seed, 64);
      int skipped = 0;
      for (int k = 0; k < 64; ++k) {
        const int x = rtl ? 66 - k : 3 + k;
        const bool drawn = target_.pixel(x, 0) != kBackground;
        EXPECT_EQ(drawn, bytes[static_cast<size_t>(k)] < opacity) << "k " << k;
        EXPECT_EQ(target_.depth(x, 0), drawn ? 1000u : 0u);
        skipped += !drawn;
      }
      if (opacity == 255) {
        EXPECT_GT(skipped, 0) << "the case of byte 255 ran";
      }
    }
  }
}

TEST_F(SpanEngine, TransparentTexelsStillAdvanceDepthLightAndNoise) {
  // The same smooth-lit Depth span over an opaque texture and over one with
  // transparent columns: every pixel drawn in both is the same.
  for (uint32_t q : {0x40000000u, 0x20000000u}) {
    for (int32_t rtl = 0; rtl < 2; ++rtl) {
      std::vector<uint8_t> rows[2];
      for (int pass = 0; pass < 2; ++pass) {
        texture_.fill(
            [pass](int, int column) { return pass == 1 && column % 3 == 0 ? 0 : column + 1; });
        target_.clear();
        target_.clearDepth(5000);
        SpanParameterBlock b = row(0, 100, rtl, rtl ? q : 0x40000000u, 0, 0x2000,
                                   rtl ? 0x40000000u : q, 0xFFFE, 0x2000);
        b.LightValue = 0;
        b.LeftParam = 0x300;
        b.ParamStep = 0x30;
        b.LeftDepth = 4000;
        b.DepthStep = 25;  // passes from the 41st pixel on
        b.DitherRowSeed = 0x5A;
        PerspSpansSmoothLitDepth(&b);
        for (int x = 0; x < 100; ++x) {
          rows[pass].push_back(target_.pixel(x, 0));
          if (pass == 1 && target_.pixel(x, 0) == kBackground) {
            EXPECT_EQ(target_.depth(x, 0), 5000u);
          }
        }
      }
      int compared = 0;
      for (size_t x = 0; x < 100; ++x) {
        if (rows[1][x] == kBackground) continue;
        EXPECT_EQ(rows[0][x], rows[1][x]) << x;
        ++compared;
      }
      EXPECT_GT(compared, 20);
    }
  }
}

TEST_F(SpanEngine, SmoothLightLevelsAtFiveAndFiveThreeQuarters) {
  for (int k = 0; k < 128 * 128; ++k) texture_.texels[static_cast<size_t>(k)] = 9;
  for (int32_t light : {0x500, 0x5C0}) {
    target_.clear();
    SpanParameterBlock b = row(5, 101, 0, 0x40000000u, 0, 0, 0x40000000u, 0x8000, 0x8000);
    b.LeftParam = static_cast<uint32_t>(light);
    b.DitherRowSeed = 0x1234567;
    PerspSpansSmoothLit(&b);
    const std::vector<uint32_t> bytes = noiseBytes(DitherColumnTableA, 5, 0x1234567, 96);
    int sixes = 0;
    for (int k = 0; k < 96; ++k) {
      // The test table holds texel + 37 (page + 1); 37 * 173 = 1 mod 256.
      const int page = (((target_.pixel(5 + k, 0) - 9) * 173) & 0xFF) - 1;
      const int expected = light == 0x500 ? 5 : bytes[static_cast<size_t>(k)] >= 64 ? 6 : 5;
      EXPECT_EQ(page, expected) << "light " << light << ", pixel " << k;
      sixes += page == 6;
    }
    if (light == 0x5C0) {
      EXPECT_GT(sixes, 0);
    }
  }
}

TEST_F(SpanEngine, AZeroQuotientDivisorCountsAsOne) {
  // q below 0x10000 (the floor, undershot by the rounding of its steps):
  // the coordinate at that end is UQ itself, shifted.
  for (int c = 0; c < 128; ++c) texture_.at(0, c) = static_cast<uint8_t>(c + 1);
  SpanParameterBlock b = row(30, 31, 0, 0x8000u, 0, 0, 0xFFFFu, 0, 0);
  b.LeftUQ = b.RightUQ = 0x1000;  // u = 0x1000 << 1: texel 16
  PerspSpansUnlit(&b);
  EXPECT_EQ(target_.pixel(30, 0), 17);
  EXPECT_EQ(b.RightU, 0x2000);
  EXPECT_EQ(b.LeftU, 0x2000);
}

TEST_F(SpanEngine, ExpTablePositionsStayInsideTheTable) {
  // Equal ends (a difference of one unit) over 600 pixels with q falling to
  // 2^-15 of its start put the u position near 8000, past the table once the
  // lookup offset is added; 22 octaves of renormalisation then take the
  // positions of a large v difference below the table's start. Both are
  // held at the table's ends (the sanitizer build checks the reads).
  for (int k = 0; k < 128 * 128; ++k)
    texture_.texels[static_cast<size_t>(k)] = static_cast<uint8_t>(k % 253 + 1);
  RenderTarget wide(640, 1);
  for (int32_t rtl = 0; rtl < 2; ++rtl) {
    SpanParameterBlock b{};
    b.LeftX = 20 << 16;
    b.RightX = 620 << 16;
    b.RowCount = 1;
    b.RowAddress = &wide.pixel(0, 0);
    b.TexelBase = texture_.texels.data();
    b.DrawRightToLeft = rtl;
    setEdge(&b, rtl == 0, 0x7FFF0000u, 0x4000, 0);
    setEdge(&b, rtl != 0, 0x10000u, 0x4000, 0xFFFE);
    EXPECT_LT(entryFor(b, PerspRowLoop), kLinearLeftToRight);
    PerspSpansUnlit(&b);
    EXPECT_EQ(wide.rowMask(0), std::string(20, '.') + std::string(600, 'X') + std::string(20, '.'));
    EXPECT_EQ(wide.guardDamage(), 0);
    wide.clear();
  }
}

TEST_F(SpanEngine, SmoothLightPastThePagesClampsToTheFirstAndTheLast) {
  // Rounding of the steps can carry light plus noise past 31.99 or below 0;
  // the pages are then held to 31 and 0 rather than read past the table.
  for (int k = 0; k < 128 * 128; ++k) texture_.texels[static_cast<size_t>(k)] = 9;
  struct Case {
    int32_t light, step;
  } cases[] = {{0x1E80, 8}, {0x0180, -8}};
  for (const Case& c : cases) {
    for (uint32_t qe : {0x40000000u, 0x20000000u}) {
      target_.clear();
      SpanParameterBlock b = row(5, 101, 0, 0x40000000u, 0, 0, qe, 0x8000, 0x8000);
      b.LeftParam = static_cast<uint32_t>(c.light);
      b.ParamStep = c.step;
      b.DitherRowSeed = 0x77;
      PerspSpansSmoothLit(&b);
      const std::vector<uint32_t> bytes = noiseBytes(DitherColumnTableA, 5, 0x77, 96);
      int clamped = 0;
      for (int k = 0; k < 96; ++k) {
        const int page = (((target_.pixel(5 + k, 0) - 9) * 173) & 0xFF) - 1;
        const int level =
            (c.light + k * c.step + static_cast<int>(bytes[static_cast<size_t>(k)])) >> 8;
        EXPECT_EQ(page, level < 0    ? 0
                        : level > 31 ? 31
                                     : level)
            << "light " << c.light << ", pixel " << k;
        clamped += level < 0 || level > 31;
      }
      EXPECT_GT(clamped, 10);
    }
  }
}

TEST_F(SpanEngine, JitteredFetchJustBelowOneWrapsToColumnZero) {
  texture_.fill([](int, int column) { return column == 0 ? 10 : column == 127 ? 20 : 30; });
  int wrapped = 0;
  for (uint32_t seed = 0; seed < 64; ++seed) {
    for (auto family : {PerspSpansUnlitDithered, PerspSpansUnlitDitheredDepth}) {
      target_.clear();
      target_.clearDepth(0);
      // u = 1 - 1/65536 at both ends (u even: 0xFFFE), one pixel.
      SpanParameterBlock b = row(9, 10, 0, 0x40000000u, 0xFFFE, 0x100, 0x40000000u, 0xFFFE, 0x100);
      b.DitherRowSeed = seed * 4;
      b.LeftDepth = 1;
      family(&b);
      const uint8_t p = target_.pixel(9, 0);
      EXPECT_TRUE(p == 10 || p == 20) << "seed " << seed << ": " << int(p);
      wrapped += p == 10;
    }
  }
  EXPECT_GT(wrapped, 0);
}

TEST_F(SpanEngine, DitheredFamiliesSwapTheJitterPairOnTheLinearPathOnly) {
  // v row jitter shows where a = d or d ^ 0xAA: rows hold their own number.
  texture_.fill([](int row, int) { return row + 1; });
  // v at 0.75 texel: the jitter (up to 255/512 texel) moves it to the next
  // row where a >= 0x80.
  const int32_t v = 0x180;
  const uint32_t seed = 0;
  const std::vector<uint32_t> bytes = noiseBytes(DitherColumnTableA, 0, seed, 1);
  const uint32_t d = bytes[0];
  std::vector<uint8_t> identity(256);
  for (int k = 0; k < 256; ++k) identity[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
  struct Case {
    const char* what;
    void (*family)(SpanParameterBlock*);
    bool swapped;
  } cases[] = {{"PerspSpansUnlitDithered", PerspSpansUnlitDithered, true},
               {"PerspSpansFlatLitDithered", PerspSpansFlatLitDithered, true},
               {"PerspSpansUnlitDitheredDepth", PerspSpansUnlitDitheredDepth, false},
               {"PerspSpansFlatLitDitheredDepth", PerspSpansFlatLitDitheredDepth, false}};
  for (const Case& c : cases) {
    target_.clear();
    target_.clearDepth(0);
    SpanParameterBlock b = row(0, 1, 0, 0x40000000u, 0, v, 0x40000000u, 0, v);
    b.ShadeRow = identity.data();
    b.LeftDepth = 1;
    b.DitherRowSeed = seed;
    c.family(&b);
    const uint32_t a = c.swapped ? d ^ 0xAA : d;
    const int expectedRow = static_cast<int>((v + a) >> 9);
    EXPECT_EQ(target_.pixel(0, 0), expectedRow + 1) << c.what << " d " << d;
  }
  EXPECT_NE((v + d) >> 9, (v + (d ^ 0xAA)) >> 9) << "the case tells the pairs apart";
}

TEST_F(SpanEngine, CoordinatesWrapAtOneTextureWidth) {
  // The same spans with u and v one whole texture further draw the same, on
  // both paths.
  for (int k = 0; k < 128 * 128; ++k)
    texture_.texels[static_cast<size_t>(k)] = static_cast<uint8_t>(k * 7 % 253 + 1);
  for (uint32_t qe : {0x40000000u, 0x10000000u}) {
    for (int pass = 0; pass < 2; ++pass) {
      const int32_t whole = pass * 0x10000;
      SpanParameterBlock b = row(0, 120, 0, 0x40000000u, 0x0000 + whole, 0x1000 + whole, qe,
                                 0xFF00 + whole, 0x4000 + whole, pass);
      PerspSpansUnlit(&b);
    }
    EXPECT_EQ(target_.rowMask(0), std::string(120, 'X') + std::string(8, '.'));
    for (int x = 0; x < 128; ++x) ASSERT_EQ(target_.pixel(x, 0), target_.pixel(x, 1)) << x;
    target_.clear();
  }
}

}  // namespace
