// The sixteen linear texture span routines against a per-pixel form written
// from the rules, over random blocks and over every start column, length and
// dither phase, with guard bytes; and the sampling rules on worked cases.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/dither_tables.h"
#include "render/texture_spans.h"
#include "tests/support/render_fixture.h"

namespace {

// Checks the span routines against one slow reference, which picks its behaviour from the
// lighting, dither, screen-door and depth flags in a table row. Two parametrised tests fill a
// random texture, build a parameter block and hand it to runBoth with the routine and the
// reference. The reference also reads driverState and spanCopies.ColumnDither, so the dither
// column pointer has to be set before the run. The random-block test compares targets and advanced
// row state, the exhaustive one targets alone.
enum class Lit { Unlit, Flat, Smooth };
// Larger depth values win. Inclusive also draws where the stored value equals the new one; Strict
// leaves that pixel alone.
enum class Depth { None, Inclusive, Strict };

struct TextureSpanForm {
  const char* name;
  SpanRoutine routine;
  Lit lit;
  bool dithered;
  bool screenDoor;
  Depth depth;
};

const TextureSpanForm kTextureSpanForms[] = {
    {"TexLinearUnlit", TexLinearUnlitSpan, Lit::Unlit, false, false, Depth::None},
    {"TexLinearUnlitDepth", TexLinearUnlitDepthSpan, Lit::Unlit, false, false, Depth::Inclusive},
    {"TexLinearFlatLit", TexLinearFlatLitSpan, Lit::Flat, false, false, Depth::None},
    {"TexLinearFlatLitDepth", TexLinearFlatLitDepthSpan, Lit::Flat, false, false, Depth::Inclusive},
    {"TexLinearSmoothLit", TexLinearSmoothLitSpan, Lit::Smooth, false, false, Depth::None},
    {"TexLinearSmoothLitDepth", TexLinearSmoothLitDepthSpan, Lit::Smooth, false, false,
     Depth::Strict},
    {"TexLinearUnlitDithered", TexLinearUnlitDitheredSpan, Lit::Unlit, true, false, Depth::None},
    {"TexLinearUnlitDitheredDepth", TexLinearUnlitDitheredDepthSpan, Lit::Unlit, true, false,
     Depth::Strict},
    {"TexLinearFlatLitDithered", TexLinearFlatLitDitheredSpan, Lit::Flat, true, false, Depth::None},
    {"TexLinearFlatLitDitheredDepth", TexLinearFlatLitDitheredDepthSpan, Lit::Flat, true, false,
     Depth::Strict},
    {"TexLinearUnlitScreenDoor", TexLinearUnlitScreenDoorSpan, Lit::Unlit, false, true,
     Depth::None},
    {"TexLinearUnlitScreenDoorDepth", TexLinearUnlitScreenDoorDepthSpan, Lit::Unlit, false, true,
     Depth::Strict},
    {"TexLinearFlatLitScreenDoor", TexLinearFlatLitScreenDoorSpan, Lit::Flat, false, true,
     Depth::None},
    {"TexLinearFlatLitScreenDoorDepth", TexLinearFlatLitScreenDoorDepthSpan, Lit::Flat, false, true,
     Depth::Strict},
    {"TexLinearSmoothLitScreenDoor", TexLinearSmoothLitScreenDoorSpan, Lit::Smooth, false, true,
     Depth::None},
    {"TexLinearSmoothLitScreenDoorDepth", TexLinearSmoothLitScreenDoorDepthSpan, Lit::Smooth, false,
     true, Depth::Strict},
};

bool usesDither(const TextureSpanForm& form) {
  // Smooth lighting counts because the dither byte is added to the light before the shade page is
  // taken.
  return form.dithered || form.screenDoor || form.lit == Lit::Smooth;
}

// The texel of packed coordinates p, straight from the rules: nearest, or
// jittered by dither byte b (s = b as a signed byte, t = b ^ 0xAA with its
// sign) on 64-bit values.
uint8_t referenceTexel(const uint8_t* texels, uint32_t p, uint32_t b, bool dithered) {
  // Each 16-bit half holds a 7-bit texel index above 8 fraction bits, so p = 0x02000380 is column
  // 3, row 2.
  int64_t column = (p >> 8) & 0x7F;
  int64_t row = (p >> 24) & 0x7F;
  if (dithered) {
    const int64_t s = b >= 128 ? int64_t{b} - 256 : int64_t{b};
    // The sign comes from b, not from the top bit of the XOR. For b = 0x90, s is -112 and t is
    // 0x3A - 256 = -198, so row coordinate 0x0200 becomes 0x013A, row 1.
    const int64_t t = b >= 128 ? int64_t{b ^ 0xAA} - 256 : int64_t{b ^ 0xAA};
    // The mask wraps at 128 texels both ways: coordinate 0 with s = -16 lands on column 127.
    column = ((int64_t{p} + s) & 0x7F00) >> 8;
    row = ((int64_t{p >> 16} + t) & 0x7F00) >> 8;
  }
  return texels[row * 128 + column];
}

// One pixel at a time from the rules.
void referenceTextureRows(SpanParameterBlock* b, const TextureSpanForm& form) {
  const uint8_t* textureShade = driverState.textureShadeTable;
  for (int32_t row = 0; row < b->RowCount; ++row) {
    // Edges step before the row is drawn, so a block arrives holding values one step before its
    // first row.
    b->LeftX = static_cast<int32_t>(int64_t{b->LeftX} + b->LeftXStep);
    b->RightX = static_cast<int32_t>(int64_t{b->RightX} + b->RightXStep);
    // Clearing bits 15 and 31 keeps a carry out of the low field: 0x7FFF + 1 gives 0x8000, masked
    // to 0, and the upper field is undisturbed.
    b->LeftParam = static_cast<uint32_t>(int64_t{b->LeftParam} + b->LeftParamStep) & 0x7FFF7FFF;
    b->LeftLight = static_cast<int32_t>(int64_t{b->LeftLight} + b->LeftLightStep);
    b->LeftDepth = static_cast<uint32_t>(int64_t{b->LeftDepth} + b->LeftDepthStep);
    const int32_t first = b->LeftX >> 16;
    // The right edge is exclusive: LeftX 0x30000 and RightX 0x50000 draw pixels 3 and 4. Equal
    // columns draw nothing, yet the row state still advances.
    const int32_t last = (b->RightX >> 16) - 1;
    uint32_t d = spanCopies.ColumnDither[first & 7] ^ (b->DitherRowSeed & 0xFF);
    uint32_t p = b->LeftParam;
    for (int32_t x = first; x <= last; ++x) {
      const int64_t k = x - first;
      const uint32_t ditherByte = d & 0xFF;
      // Dither state and texture coordinates advance ahead of the continues, so a rejected pixel
      // still moves the pattern on for the next one.
      d ^= d >> 6;
      const uint32_t texelAt = p;
      p = static_cast<uint32_t>(int64_t{p} + b->ParamStep) & 0x7FFF7FFF;
      const int64_t light = b->LeftLight + k * b->LightStep;
      const uint32_t depth = static_cast<uint32_t>(b->LeftDepth + k * b->DepthStep);
      uint32_t* stored =
          reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(b->DepthRowAddress) +
                                      row * int64_t{b->DepthRowPitch}) +
          x;
      if (form.screenDoor && !(ditherByte < b->Opacity)) continue;
      if (form.depth == Depth::Inclusive && !(*stored <= depth)) continue;
      if (form.depth == Depth::Strict && !(*stored < depth)) continue;
      const uint8_t texel = referenceTexel(b->TexelBase, texelAt, ditherByte, form.dithered);
      // Tested on the raw texel, before shading; a transparent pixel leaves the stored depth as it
      // was.
      if (texel == 0) continue;
      uint8_t value = texel;
      if (form.lit == Lit::Flat) value = b->ShadeRow[texel];
      if (form.lit == Lit::Smooth) {
        // The dither byte decides whether the fraction rounds up: light 0x0580 with byte 0x90
        // gives 0x0610, page 6, but with 0x70 gives 0x05F0, page 5.
        const int64_t page = ((static_cast<uint32_t>(light) + ditherByte) >> 8) & 0xFF;
        value = textureShade[page * 256 + texel];
      }
      b->RowAddress[row * int64_t{b->RowPitch} + x] = value;
      if (form.depth != Depth::None) *stored = depth;
    }
    b->DitherRowSeed ^= b->DitherRowSeed >> 6;
  }
  // The addresses move only after the loop, because the pixel code offsets them by row.
  b->RowAddress += b->RowCount * b->RowPitch;
  b->DepthRowAddress = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(b->DepthRowAddress) +
                                                   b->RowCount * b->DepthRowPitch);
}

class TextureSpans : public RenderTest, public ::testing::WithParamInterface<TextureSpanForm> {
 protected:
  // A texture of random texels, one in eight transparent.
  void fillTexture(std::mt19937& random) {
    texels_.resize(128 * 128);
    for (uint8_t& t : texels_) {
      // The low three bits choose transparency and higher bits the value, which is kept in 1 to
      // 255 so that no opaque texel becomes 0 by chance.
      const uint32_t r = random();
      t = (r & 7) == 0 ? 0 : static_cast<uint8_t>(1 + (r >> 8) % 255);
    }
  }
  std::vector<uint8_t> texels_;
};

// A random packed step: each 15-bit field small (a few texels per pixel at
// most) or any value, so that both wrap directions are reached.
uint32_t randomPackedStep(std::mt19937& random, bool small) {
  auto field = [&] {
    const uint32_t r = random();
    if (!small) return r & 0x7FFF;
    // Ranges over -0x400 to 0x400, four texels either way; a step of -1 is stored as 0x7FFF.
    const int32_t step = static_cast<int32_t>(r % 0x801) - 0x400;
    return static_cast<uint32_t>(step) & 0x7FFF;
  };
  // Drawn in its own statement because C++ does not fix the order of two calls within one |
  // expression, and the sequence should be repeatable.
  const uint32_t u = field();
  return (field() << 16) | u;
}

TEST_P(TextureSpans, MatchThePerPixelRulesOverRandomBlocks) {
  const TextureSpanForm& form = GetParam();
  constexpr int kWidth = 64, kHeight = 16;
  SpanRandom uniform(4321);
  fillTexture(uniform.engine());
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    RenderTarget fast(kWidth, kHeight, static_cast<int>(uniform(0, 7)));
    RenderTarget slow(kWidth, kHeight);
    fillAlike(fast, slow, uniform);
    int32_t top = 0;
    SpanParameterBlock block = randomRowBlock(uniform, kWidth, kHeight, &top);
    block.TexelBase = texels_.data();
    block.LeftParam = static_cast<uint32_t>(uniform(0, UINT32_MAX)) & 0x7FFF7FFF;
    // Bits 0 and 1 of trial take the row and pixel steps through all four small and unrestricted
    // pairings.
    block.LeftParamStep = static_cast<int32_t>(randomPackedStep(uniform.engine(), trial & 1));
    block.ParamStep = static_cast<int32_t>(randomPackedStep(uniform.engine(), trial & 2));
    // Light stays inside levels 0 to 31 over every row and pixel.
    block.LeftLight = static_cast<int32_t>(uniform(0x800, 0x1700));
    block.LeftLightStep = static_cast<int32_t>(uniform(-0x40, 0x40));
    block.LightStep = static_cast<int32_t>(uniform(-0x10, 0x10));
    block.ShadeRow = driverState.textureShadeTable;
    if (form.lit == Lit::Flat) block.ShadeRow += uniform(0, 31) * 256;

    spanCopies.ColumnDither = DitherColumnTableA + uniform(0, 7);
    const SpanParameterBlock expected =
        runBoth(block, fast, slow, top, form.routine,
                [&](SpanParameterBlock* b) { referenceTextureRows(b, form); });
    ASSERT_TRUE(sameTargets(fast, slow));
    expectSameRowState(block, expected, fast, slow, top, form.depth != Depth::None);
    EXPECT_EQ(block.LeftParam, expected.LeftParam);
    // The reference advances LeftLight and DitherRowSeed for all forms, so they are compared only
    // where the form uses them.
    if (form.lit == Lit::Smooth) {
      EXPECT_EQ(block.LeftLight, expected.LeftLight);
    }
    if (usesDither(form)) {
      EXPECT_EQ(block.DitherRowSeed, expected.DitherRowSeed);
    }
  }
}

// Every start column over two 8-pixel periods, every length up to 40 and
// every column phase: the 8-pixel pattern runs against the per-pixel rules.
TEST_P(TextureSpans, MatchThePerPixelRulesAtEveryStartLengthAndPhase) {
  const TextureSpanForm& form = GetParam();
  constexpr int kWidth = 64;
  SpanRandom uniform(77);
  fillTexture(uniform.engine());
  RenderTarget fast(kWidth, 1);
  RenderTarget slow(kWidth, 1);
  forEveryStartLengthAndPhase([&](int phase, int32_t x0, int32_t length) {
    fillAlike(fast, slow, uniform, 254);
    SpanParameterBlock block = oneRowBlock(uniform, x0, length);
    block.TexelBase = texels_.data();
    block.LeftParam = static_cast<uint32_t>(uniform(0, UINT32_MAX)) & 0x7FFF7FFF;
    block.ParamStep = static_cast<int32_t>(randomPackedStep(uniform.engine(), length & 1));
    block.LeftLight = static_cast<int32_t>(uniform(0x400, 0x1A00));
    block.LightStep = static_cast<int32_t>(uniform(-0x20, 0x20));
    block.ShadeRow = driverState.textureShadeTable;
    if (form.lit == Lit::Flat) block.ShadeRow += uniform(0, 31) * 256;
    spanCopies.ColumnDither = DitherColumnTableA + phase;
    runBoth(block, fast, slow, 0, form.routine,
            [&](SpanParameterBlock* b) { referenceTextureRows(b, form); });
    // A failed ASSERT returns from this lambda, not from the test body.
    ASSERT_TRUE(sameTargets(fast, slow));
  });
}

// The table names become test name suffixes, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(AllForms, TextureSpans, ::testing::ValuesIn(kTextureSpanForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
