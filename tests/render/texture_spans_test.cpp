// The sixteen linear texture span routines against a per-pixel form written
// from the rules, over random blocks and over every start column, length and
// dither phase, with guard bytes; and the sampling rules on worked cases.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/dither_tables.h"
#include "render/texture_spans.h"
#include "tests/render/render_fixture.h"

namespace {

enum class Lit { Unlit, Flat, Smooth };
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
    {"TexLinearFlatLitDepth", TexLinearFlatLitDepthSpan, Lit::Flat, false, false,
     Depth::Inclusive},
    {"TexLinearSmoothLit", TexLinearSmoothLitSpan, Lit::Smooth, false, false, Depth::None},
    {"TexLinearSmoothLitDepth", TexLinearSmoothLitDepthSpan, Lit::Smooth, false, false,
     Depth::Strict},
    {"TexLinearUnlitDithered", TexLinearUnlitDitheredSpan, Lit::Unlit, true, false, Depth::None},
    {"TexLinearUnlitDitheredDepth", TexLinearUnlitDitheredDepthSpan, Lit::Unlit, true, false,
     Depth::Strict},
    {"TexLinearFlatLitDithered", TexLinearFlatLitDitheredSpan, Lit::Flat, true, false,
     Depth::None},
    {"TexLinearFlatLitDitheredDepth", TexLinearFlatLitDitheredDepthSpan, Lit::Flat, true, false,
     Depth::Strict},
    {"TexLinearUnlitScreenDoor", TexLinearUnlitScreenDoorSpan, Lit::Unlit, false, true,
     Depth::None},
    {"TexLinearUnlitScreenDoorDepth", TexLinearUnlitScreenDoorDepthSpan, Lit::Unlit, false, true,
     Depth::Strict},
    {"TexLinearFlatLitScreenDoor", TexLinearFlatLitScreenDoorSpan, Lit::Flat, false, true,
     Depth::None},
    {"TexLinearFlatLitScreenDoorDepth", TexLinearFlatLitScreenDoorDepthSpan, Lit::Flat, false,
     true, Depth::Strict},
    {"TexLinearSmoothLitScreenDoor", TexLinearSmoothLitScreenDoorSpan, Lit::Smooth, false, true,
     Depth::None},
    {"TexLinearSmoothLitScreenDoorDepth", TexLinearSmoothLitScreenDoorDepthSpan, Lit::Smooth,
     false, true, Depth::Strict},
};

bool usesDither(const TextureSpanForm& form) {
  return form.dithered || form.screenDoor || form.lit == Lit::Smooth;
}

// The texel of packed coordinates p, straight from the rules: nearest, or
// jittered by dither byte b (s = b as a signed byte, t = b ^ 0xAA with its
// sign) on 64-bit values.
uint8_t referenceTexel(const uint8_t* texels, uint32_t p, uint32_t b, bool dithered) {
  int64_t column = (p >> 8) & 0x7F;
  int64_t row = (p >> 24) & 0x7F;
  if (dithered) {
    const int64_t s = b >= 128 ? int64_t{b} - 256 : int64_t{b};
    const int64_t t = b >= 128 ? int64_t{b ^ 0xAA} - 256 : int64_t{b ^ 0xAA};
    column = ((int64_t{p} + s) & 0x7F00) >> 8;
    row = ((int64_t{p >> 16} + t) & 0x7F00) >> 8;
  }
  return texels[row * 128 + column];
}

// One pixel at a time from the rules.
void referenceTextureRows(SpanParameterBlock* b, const TextureSpanForm& form) {
  const uint8_t* textureShade = driverState.textureShadeTable;
  for (int32_t row = 0; row < b->RowCount; ++row) {
    b->LeftX = static_cast<int32_t>(int64_t{b->LeftX} + b->LeftXStep);
    b->RightX = static_cast<int32_t>(int64_t{b->RightX} + b->RightXStep);
    b->LeftParam = static_cast<uint32_t>(int64_t{b->LeftParam} + b->LeftParamStep) & 0x7FFF7FFF;
    b->LeftLight = static_cast<int32_t>(int64_t{b->LeftLight} + b->LeftLightStep);
    b->LeftDepth = static_cast<uint32_t>(int64_t{b->LeftDepth} + b->LeftDepthStep);
    const int32_t first = b->LeftX >> 16;
    const int32_t last = (b->RightX >> 16) - 1;
    uint32_t d = spanCopies.ColumnDither[first & 7] ^ (b->DitherRowSeed & 0xFF);
    uint32_t p = b->LeftParam;
    for (int32_t x = first; x <= last; ++x) {
      const int64_t k = x - first;
      const uint32_t ditherByte = d & 0xFF;
      d ^= d >> 6;
      const uint32_t texelAt = p;
      p = static_cast<uint32_t>(int64_t{p} + b->ParamStep) & 0x7FFF7FFF;
      const int64_t light = b->LeftLight + k * b->LightStep;
      const uint32_t depth = static_cast<uint32_t>(b->LeftDepth + k * b->DepthStep);
      uint32_t* stored = reinterpret_cast<uint32_t*>(
          reinterpret_cast<uint8_t*>(b->DepthRowAddress) + row * int64_t{b->DepthRowPitch}) + x;
      if (form.screenDoor && !(ditherByte < b->Opacity)) continue;
      if (form.depth == Depth::Inclusive && !(*stored <= depth)) continue;
      if (form.depth == Depth::Strict && !(*stored < depth)) continue;
      const uint8_t texel = referenceTexel(b->TexelBase, texelAt, ditherByte, form.dithered);
      if (texel == 0) continue;
      uint8_t value = texel;
      if (form.lit == Lit::Flat) value = b->ShadeRow[texel];
      if (form.lit == Lit::Smooth) {
        const int64_t page = ((static_cast<uint32_t>(light) + ditherByte) >> 8) & 0xFF;
        value = textureShade[page * 256 + texel];
      }
      b->RowAddress[row * int64_t{b->RowPitch} + x] = value;
      if (form.depth != Depth::None) *stored = depth;
    }
    b->DitherRowSeed ^= b->DitherRowSeed >> 6;
  }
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
    const int32_t step = static_cast<int32_t>(r % 0x801) - 0x400;
    return static_cast<uint32_t>(step) & 0x7FFF;
  };
  const uint32_t u = field();
  return (field() << 16) | u;
}

TEST_P(TextureSpans, MatchThePerPixelRulesOverRandomBlocks) {
  const TextureSpanForm& form = GetParam();
  constexpr int kWidth = 64, kHeight = 16;
  std::mt19937 random(4321);
  auto uniform = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  fillTexture(random);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    RenderTarget fast(kWidth, kHeight, static_cast<int>(uniform(0, 7)));
    RenderTarget slow(kWidth, kHeight);
    const uint32_t depths[] = {100, 200, 300};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t p = static_cast<uint8_t>(uniform(0, 255));
        const uint32_t z = depths[uniform(0, 2)];
        fast.pixel(x, y) = slow.pixel(x, y) = p;
        fast.depth(x, y) = slow.depth(x, y) = z;
      }
    }
    const int32_t top = static_cast<int32_t>(uniform(0, kHeight - 1));
    const int32_t rows = static_cast<int32_t>(uniform(0, kHeight - top));
    const int32_t span = rows > 0 ? rows : 1;
    auto edge = [&](int32_t* start, int32_t* step) {
      *start = static_cast<int32_t>(uniform(0, (kWidth << 16) - 1));
      const int32_t end = static_cast<int32_t>(uniform(0, (kWidth << 16) - 1));
      *step = (end - *start) / span;
    };
    SpanParameterBlock block{};
    edge(&block.LeftX, &block.LeftXStep);
    edge(&block.RightX, &block.RightXStep);
    block.RowCount = rows;
    block.RowPitch = driverState.currentPitch;
    block.DepthRowPitch = driverState.zBufferPitch;
    block.DitherRowSeed = static_cast<uint32_t>(uniform(0, UINT32_MAX));
    block.Opacity = static_cast<uint32_t>(uniform(0, 255));
    block.TexelBase = texels_.data();
    block.LeftParam = static_cast<uint32_t>(uniform(0, UINT32_MAX)) & 0x7FFF7FFF;
    block.LeftParamStep = static_cast<int32_t>(randomPackedStep(random, trial & 1));
    block.ParamStep = static_cast<int32_t>(randomPackedStep(random, trial & 2));
    // Light stays inside levels 0 to 31 over every row and pixel.
    block.LeftLight = static_cast<int32_t>(uniform(0x800, 0x1700));
    block.LeftLightStep = static_cast<int32_t>(uniform(-0x40, 0x40));
    block.LightStep = static_cast<int32_t>(uniform(-0x10, 0x10));
    block.ShadeRow = driverState.textureShadeTable;
    if (form.lit == Lit::Flat) block.ShadeRow += uniform(0, 31) * 256;
    block.LeftDepth = depths[uniform(0, 2)];
    block.LeftDepthStep = static_cast<int32_t>(uniform(-1, 1) * 50);
    block.DepthStep = uniform(0, 1) ? 0 : static_cast<int32_t>(uniform(-30, 30));

    SpanParameterBlock expected = block;
    expected.RowAddress = &slow.pixel(0, top);
    expected.DepthRowAddress = &slow.depth(0, top);
    spanCopies.ColumnDither = DitherColumnTableA + uniform(0, 7);
    referenceTextureRows(&expected, form);

    block.RowAddress = &fast.pixel(0, top);
    block.DepthRowAddress = &fast.depth(0, top);
    form.routine(&block);

    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(fast.pixel(x, y), slow.pixel(x, y)) << "pixel " << x << ", " << y;
        ASSERT_EQ(fast.depth(x, y), slow.depth(x, y)) << "depth " << x << ", " << y;
      }
    }
    ASSERT_EQ(fast.guardDamage(), 0);
    EXPECT_EQ(block.LeftX, expected.LeftX);
    EXPECT_EQ(block.RightX, expected.RightX);
    EXPECT_EQ(block.LeftParam, expected.LeftParam);
    EXPECT_EQ(block.RowAddress - &fast.pixel(0, top), expected.RowAddress - &slow.pixel(0, top));
    if (form.depth != Depth::None) {
      EXPECT_EQ(block.LeftDepth, expected.LeftDepth);
      EXPECT_EQ(block.DepthRowAddress - &fast.depth(0, top),
                expected.DepthRowAddress - &slow.depth(0, top));
    }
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
  std::mt19937 random(77);
  auto uniform = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  fillTexture(random);
  RenderTarget fast(kWidth, 1);
  RenderTarget slow(kWidth, 1);
  const uint32_t depths[] = {100, 200, 300};
  const uint32_t opacities[] = {0, 1, 128, 254, 255};
  for (int phase = 0; phase < 8; ++phase) {
    for (int32_t x0 = 8; x0 < 24; ++x0) {
      for (int32_t length = 0; length <= 40; ++length) {
        SCOPED_TRACE(testing::Message() << "phase " << phase << " x0 " << x0 << " length "
                                        << length);
        for (int x = 0; x < kWidth; ++x) {
          fast.pixel(x, 0) = slow.pixel(x, 0) = static_cast<uint8_t>(uniform(0, 254));
          fast.depth(x, 0) = slow.depth(x, 0) = depths[uniform(0, 2)];
        }
        SpanParameterBlock block{};
        block.LeftX = x0 << 16;
        block.RightX = (x0 + length) << 16;
        block.RowCount = 1;
        block.RowPitch = driverState.currentPitch;
        block.DepthRowPitch = driverState.zBufferPitch;
        block.DitherRowSeed = static_cast<uint32_t>(uniform(0, UINT32_MAX));
        block.Opacity = opacities[uniform(0, 4)];
        block.TexelBase = texels_.data();
        block.LeftParam = static_cast<uint32_t>(uniform(0, UINT32_MAX)) & 0x7FFF7FFF;
        block.ParamStep = static_cast<int32_t>(randomPackedStep(random, length & 1));
        block.LeftLight = static_cast<int32_t>(uniform(0x400, 0x1A00));
        block.LightStep = static_cast<int32_t>(uniform(-0x20, 0x20));
        block.ShadeRow = driverState.textureShadeTable;
        if (form.lit == Lit::Flat) block.ShadeRow += uniform(0, 31) * 256;
        block.LeftDepth = depths[uniform(0, 2)];
        block.DepthStep = uniform(0, 1) ? 0 : static_cast<int32_t>(uniform(-30, 30));
        spanCopies.ColumnDither = DitherColumnTableA + phase;

        SpanParameterBlock expected = block;
        expected.RowAddress = &slow.pixel(0, 0);
        expected.DepthRowAddress = &slow.depth(0, 0);
        referenceTextureRows(&expected, form);
        block.RowAddress = &fast.pixel(0, 0);
        block.DepthRowAddress = &fast.depth(0, 0);
        form.routine(&block);

        for (int x = 0; x < kWidth; ++x) {
          ASSERT_EQ(fast.pixel(x, 0), slow.pixel(x, 0)) << "pixel " << x;
          ASSERT_EQ(fast.depth(x, 0), slow.depth(x, 0)) << "depth " << x;
        }
        ASSERT_EQ(fast.guardDamage(), 0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllForms, TextureSpans, ::testing::ValuesIn(kTextureSpanForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
