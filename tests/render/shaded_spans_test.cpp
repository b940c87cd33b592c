// The eight span routines: against a per-pixel form written from the rules
// over random blocks, and the flat span's runs, the dither byte, the opacity
// limits and the shade lookup on worked cases.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "render/dither_tables.h"
#include "render/primitives.h"
#include "render/shaded_spans.h"
#include "tests/support/render_fixture.h"

namespace {

// Checks the span routines by running each on one target and a slow per-pixel model on another,
// then comparing pixels, depths and the parameter block each leaves behind. The model reads its
// dither columns from the shared spanCopies, so a test sets ColumnDither before running the pair.
// One table of forms drives both comparison tests and tells the model which shading, dither test
// and depth test to apply. The remaining tests need no model: they compare fixed spans, whole
// polygons and the dither tables with values worked out directly.
enum class Depth { None, Inclusive, Strict };

struct SpanForm {
  const char* name;
  SpanRoutine routine;
  bool smooth;
  bool screenDoor;
  // Selects the depth comparison and also whether a drawn pixel stores its depth; with None the
  // depth buffer must stay unchanged.
  Depth depth;
};

// The depth forms without a screen door accept an equal stored depth and the screen-door ones
// reject it, so a coplanar second polygon replaces the first only in the former.
const SpanForm kSpanForms[] = {
    {"FlatSpan", FlatSpan, false, false, Depth::None},
    {"FlatDepthSpan", FlatDepthSpan, false, false, Depth::Inclusive},
    {"FlatScreenDoorSpan", FlatScreenDoorSpan, false, true, Depth::None},
    {"FlatScreenDoorDepthSpan", FlatScreenDoorDepthSpan, false, true, Depth::Strict},
    {"SmoothSpan", SmoothSpan, true, false, Depth::None},
    {"SmoothDepthSpan", SmoothDepthSpan, true, false, Depth::Inclusive},
    {"SmoothScreenDoorSpan", SmoothScreenDoorSpan, true, true, Depth::None},
    {"SmoothScreenDoorDepthSpan", SmoothScreenDoorDepthSpan, true, true, Depth::Strict},
};

// One pixel at a time, straight from the rules, on 64-bit values.
void referenceSpanRows(SpanParameterBlock* b, const SpanForm& form) {
  for (int32_t row = 0; row < b->RowCount; ++row) {
    // The edges and left-hand values step before the row is drawn, so the block enters holding
    // values one step short of its first row.
    b->LeftX = static_cast<int32_t>(int64_t{b->LeftX} + b->LeftXStep);
    b->RightX = static_cast<int32_t>(int64_t{b->RightX} + b->RightXStep);
    b->LeftParam = static_cast<uint32_t>(int64_t{b->LeftParam} + b->LeftParamStep);
    b->LeftDepth = static_cast<uint32_t>(int64_t{b->LeftDepth} + b->LeftDepthStep);
    const int32_t first = b->LeftX >> 16;
    // The right edge is exclusive: with LeftX and RightX both in column 5, last is 4 and the row
    // draws nothing.
    const int32_t last = (b->RightX >> 16) - 1;
    // Only the seed is cut to its low byte. The column word keeps its upper bits, because each
    // shift by 6 brings some of them down into the byte used by later pixels. A seed byte of 0xF0
    // alternates with 0xF3 along the row.
    uint32_t d = spanCopies.ColumnDither[first & 7] ^ (b->DitherRowSeed & 0xFF);
    for (int32_t x = first; x <= last; ++x) {
      const int64_t k = x - first;
      const uint32_t ditherByte = d & 0xFF;
      // Advances before the tests below can skip the pixel, so a rejected pixel still uses up its
      // place in the pattern.
      d ^= d >> 6;
      const uint32_t light = static_cast<uint32_t>(b->LeftParam + k * b->ParamStep);
      const uint32_t depth = static_cast<uint32_t>(b->LeftDepth + k * b->DepthStep);
      // The pitch is in bytes and x counts 32-bit entries, hence the byte pointer for the row and
      // the cast back before adding x.
      uint32_t* stored =
          reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(b->DepthRowAddress) +
                                      row * int64_t{b->DepthRowPitch}) +
          x;
      if (form.screenDoor && !(ditherByte < b->Opacity)) continue;
      // Larger depths are nearer, so a pixel passes when what is stored does not exceed its own
      // depth.
      if (form.depth == Depth::Inclusive && !(*stored <= depth)) continue;
      if (form.depth == Depth::Strict && !(*stored < depth)) continue;
      uint8_t value = static_cast<uint8_t>(b->FlatColour);
      // The dither byte is added to the fraction of the light before the shift: light 0x4480 with
      // byte 0x7A gives 0x44FA and entry 0x44, while byte 0x80 gives 0x4500 and entry 0x45.
      if (form.smooth) value = b->ShadeRow[((light + ditherByte) >> 8) & 0xFF];
      b->RowAddress[row * int64_t{b->RowPitch} + x] = value;
      if (form.depth != Depth::None) *stored = depth;
    }
    // The whole seed is shifted, not just its low byte, since the next row's low byte takes in
    // bits from above it.
    b->DitherRowSeed ^= b->DitherRowSeed >> 6;
  }
  // Both addresses end on the row after the last one drawn, so a following block can carry on from
  // there.
  b->RowAddress += b->RowCount * b->RowPitch;
  b->DepthRowAddress = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(b->DepthRowAddress) +
                                                   b->RowCount * b->DepthRowPitch);
}

class SpanRoutines : public RenderTest, public ::testing::WithParamInterface<SpanForm> {};

TEST_P(SpanRoutines, MatchThePerPixelRulesOverRandomBlocks) {
  const SpanForm& form = GetParam();
  constexpr int kWidth = 64, kHeight = 16;
  SpanRandom uniform(1234);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    RenderTarget fast(kWidth, kHeight, static_cast<int>(uniform(0, 7)));
    RenderTarget slow(kWidth, kHeight);
    fillAlike(fast, slow, uniform);
    int32_t top = 0;
    SpanParameterBlock block = randomRowBlock(uniform, kWidth, kHeight, &top);
    block.FlatColour = static_cast<uint32_t>(uniform(0, UINT32_MAX));
    block.LeftParam = static_cast<uint32_t>(uniform(0, 0xFFFF));
    block.LeftParamStep = static_cast<int32_t>(uniform(-0x200, 0x200));
    block.ParamStep = static_cast<int32_t>(uniform(-0x100, 0x100));
    // Picks a 256-byte page from 0 to 0x11. The masked index in the model cannot leave that page,
    // so the highest entry read is 0x11FF.
    block.ShadeRow = driverState.shadeTable + (uniform(0, 0x11) << 8);
    spanCopies.ColumnDither = DitherColumnTableA + uniform(0, 7);
    const SpanParameterBlock expected =
        runBoth(block, fast, slow, top, form.routine,
                [&](SpanParameterBlock* b) { referenceSpanRows(b, form); });
    ASSERT_TRUE(sameTargets(fast, slow));
    expectSameRowState(block, expected, fast, slow, top, form.depth != Depth::None);
    // The model steps the light and the dither seed for every form, but a routine is held to them
    // only where its form uses them.
    if (form.smooth) {
      EXPECT_EQ(block.LeftParam, expected.LeftParam);
    }
    if (form.smooth || form.screenDoor) {
      EXPECT_EQ(block.DitherRowSeed, expected.DitherRowSeed);
    }
  }
}

// Every start column over two 8-pixel periods (so every address alignment and
// every dither column), every length up to 40 and every column phase: the
// word stores and the 8-pixel pattern runs against the per-pixel rules.
TEST_P(SpanRoutines, MatchThePerPixelRulesAtEveryStartLengthAndPhase) {
  const SpanForm& form = GetParam();
  constexpr int kWidth = 64;
  SpanRandom uniform(99);
  RenderTarget fast(kWidth, 1);
  RenderTarget slow(kWidth, 1);
  forEveryStartLengthAndPhase([&](int phase, int32_t x0, int32_t length) {
    fillAlike(fast, slow, uniform, 254);
    SpanParameterBlock block = oneRowBlock(uniform, x0, length);
    block.FlatColour = static_cast<uint32_t>(uniform(0, 254));
    block.ShadeRow = driverState.shadeTable + (uniform(0, 0x11) << 8);
    block.LeftParam = static_cast<uint32_t>(uniform(0, 0xFFFF));
    block.ParamStep = static_cast<int32_t>(uniform(-0x100, 0x100));
    spanCopies.ColumnDither = DitherColumnTableA + phase;
    runBoth(block, fast, slow, 0, form.routine,
            [&](SpanParameterBlock* b) { referenceSpanRows(b, form); });
    ASSERT_TRUE(sameTargets(fast, slow));
  });
}

INSTANTIATE_TEST_SUITE_P(AllForms, SpanRoutines, ::testing::ValuesIn(kSpanForms),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs of every length from every alignment: exactly the run's pixels change.
TEST_F(RenderTest, FlatSpanFillsEveryAlignmentAndLength) {
  // The alignment makes start equal to the address modulo 8. Runs begin at byte 8 to 15 and end
  // before byte 56, leaving untouched bytes on both sides to reveal stray writes.
  alignas(16) uint8_t row[96];
  for (int start = 0; start < 8; ++start) {
    for (int length = 0; length <= 40; ++length) {
      SCOPED_TRACE(testing::Message() << "start " << start << " length " << length);
      std::memset(row, 0xEE, sizeof row);
      SpanParameterBlock block{};
      // The edge steps stay zero from the initialiser, so the step taken before the row leaves
      // these columns as set.
      block.LeftX = (8 + start) << 16;
      block.RightX = (8 + start + length) << 16;
      block.RowCount = 1;
      block.RowAddress = row;
      block.RowPitch = 96;
      block.FlatColour = 0x1234;  // only the low byte is the colour
      FlatSpan(&block);
      for (int x = 0; x < 96; ++x) {
        const bool inside = x >= 8 + start && x < 8 + start + length;
        ASSERT_EQ(row[x], inside ? 0x34 : 0xEE) << "byte " << x;
      }
      // The address moves on by one pitch even for a run of length 0.
      EXPECT_EQ(block.RowAddress, row + 96);
    }
  }
}

// Row 3 starting at column 5, both phases 0: DitherColumnTableA[5] ^
// (DitherRowTableA[3] & 0xFF) = 0x0822288A ^ 0xF0, dither byte 0x7A.
TEST_F(RenderTest, DitherByteOfTheFirstPixel) {
  RenderTarget target(16, 8);
  // The two opacities straddle the dither byte 0x7A: the test is strictly less than, so 0x7A
  // leaves the pixel alone and 0x7B draws it.
  for (uint8_t opacity : {0x7A, 0x7B}) {
    SCOPED_TRACE(testing::Message() << "opacity " << int{opacity});
    target.clear();
    SpanParameterBlock block{};
    block.LeftX = 5 << 16;
    block.RightX = 6 << 16;
    block.RowCount = 1;
    // The address is that of column 0, not of the span's first pixel, because the routine adds the
    // column itself.
    block.RowAddress = &target.pixel(0, 3);
    block.DitherRowSeed = DitherRowTableA[3];
    block.Opacity = opacity;
    block.FlatColour = 1;
    FlatScreenDoorSpan(&block);
    EXPECT_EQ(target.pixel(5, 3) != kBackground, opacity > 0x7A);
  }
}

struct OpacityCase {
  int opacity;
  int columnPhase, rowPhase;
};

class ScreenDoorPattern : public RenderTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(ScreenDoorPattern, DrawsWhereTheDitherByteIsBelowOpacity) {
  const OpacityCase& k = GetParam();
  RenderTarget target(40, 24, k.columnPhase, k.rowPhase);
  // A rectangle as two triangles split on the diagonal from (3, 2) to
  // (37, 22): the right one's spans start on the diagonal, the left one's at
  // column 3.
  TestPolygon polygon({vertexAt(3, 2), vertexAt(3, 22), vertexAt(37, 22), vertexAt(37, 2)}, 0x40,
                      0x50000, 0, static_cast<uint8_t>(k.opacity));
  DrawPolygonFlatScreenDoor(polygon.record(), 0);
  const int32_t diagonalSlope = 34 * 65536 / 20;
  int drawn = 0;
  for (int y = 0; y < 24; ++y) {
    // Uses y - 1 because the edge has already stepped once when the top row, 2, is drawn. The
    // slope truncates to 111411, so row 2 starts at 308019 >> 16 = 4 and row 21 at 2424828 >> 16 =
    // 36, not 37.
    const int diagonal = (3 * 65536 + (y - 1) * diagonalSlope) >> 16;
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 3 && x < 37 && y >= 2 && y < 22;
      // The alternating seed part restarts at each span's first column, so the expected byte
      // depends on which triangle covers the pixel as well as on x and y.
      const int spanStart = x >= diagonal ? diagonal : 3;
      const bool expected = inside && ditherByteAt(x, y, spanStart, k.columnPhase, k.rowPhase) <
                                          static_cast<uint32_t>(k.opacity);
      ASSERT_EQ(target.pixel(x, y) != kBackground, expected) << x << ", " << y;
      drawn += target.pixel(x, y) != kBackground;
    }
  }
  if (k.opacity == 0) {
    EXPECT_EQ(drawn, 0);
  }
  if (k.opacity == 255) {
    EXPECT_EQ(drawn, 34 * 20);  // no pattern byte is 255
  }
}

TEST(DitherTables, StepByShiftAndXorAndRepeat) {
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const uint32_t column = DitherColumnTableA[k];
    const uint32_t row = DitherRowTableA[k];
    // A span looks up only its first column and shifts for the rest, so each entry must lead to
    // the next, and the last back to the first. Entry 5, 0x0822288A, gives 0x0822288A ^ 0x002088A2
    // = 0x0802A028 for entry 6.
    EXPECT_EQ(column ^ (column >> 6), DitherColumnTableA[(k + 1) & 7]);
    EXPECT_EQ(row ^ (row >> 6), DitherRowTableA[(k + 1) & 7]);
    EXPECT_EQ(DitherRowTableB[k], row);
    for (const uint32_t* table :
         {DitherColumnTableA, DitherRowTableA, DitherColumnTableB, DitherRowTableB}) {
      // The repeat lets a phase of up to 7 be added to the table pointer and a column of up to 7
      // still be indexed, reaching entry 14 without wrapping.
      EXPECT_EQ(table[k + 8], table[k]);
    }
  }
}

// Opacity 128 runs both with and without phases, so the same threshold is also checked against a
// shifted pattern.
INSTANTIATE_TEST_SUITE_P(Opacities, ScreenDoorPattern,
                         ::testing::Values(OpacityCase{0, 0, 0}, OpacityCase{255, 0, 0},
                                           OpacityCase{128, 0, 0}, OpacityCase{128, 5, 2},
                                           OpacityCase{64, 7, 7}, OpacityCase{200, 3, 6}));

}  // namespace
