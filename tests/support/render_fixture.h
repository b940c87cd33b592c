// A render target of the tests' own for driving the drawing code directly:
// pixels with guard bytes around every row, a RowTable, a ZBuffer, a
// 256-aligned ShadeTable whose entry at each offset is offset & 0xFF, a
// 256-aligned TextureShadeTable (textureShadeEntry below), the
// ReciprocalTable and the dither phases, all published in DriverState the way
// render begin would. The fixture restores DriverState afterwards.
#ifndef ZADI_TESTS_SUPPORT_RENDER_FIXTURE_H
#define ZADI_TESTS_SUPPORT_RENDER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "driver/records.h"
#include "driver/state.h"
#include "render/span_block.h"

constexpr uint8_t kBackground = 0xFF;
constexpr int kGuard = 8;  // guard bytes left and right of every row, guard rows above and below

class RenderTarget {
 public:
  RenderTarget(int width, int height, int columnPhase = 0, int rowPhase = 0);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t& pixel(int x, int y) { return rows_[static_cast<size_t>(y)][x]; }
  uint32_t& depth(int x, int y) { return zBuffer_[static_cast<size_t>(y) * width_ + x]; }
  void clear(uint8_t value = kBackground);
  void clearDepth(uint32_t value);
  // One character per pixel: '.' for the background, 'X' for anything else.
  std::string rowMask(int y);
  std::vector<std::string> mask();
  // Pixels written outside the raster (guard bytes and rows changed).
  int guardDamage() const;
  int drawnCount();

 private:
  int width_, height_, pitch_;
  std::vector<uint8_t> storage_;
  std::vector<uint8_t*> rows_;
  std::vector<uint32_t> zBuffer_;
  std::vector<uint8_t> shadeBlock_;
  std::vector<uint8_t> textureShadeBlock_;
  std::vector<int32_t> reciprocal_;
};

// The test TextureShadeTable's entry for texel k at level L: no page equals
// the texel itself, and neighbouring pages differ.
inline uint8_t textureShadeEntry(int32_t level, int32_t texel) {
  return static_cast<uint8_t>((texel + 37 * (level + 1)) & 0xFF);
}

// The ShadeTable entry the test table holds at a colour word's ramp and level.
inline uint8_t shadeEntry(int32_t colour, int32_t offsetInRamp) {
  return static_cast<uint8_t>(((colour & 0xFFE0) + offsetInRamp) & 0xFF);
}

// The dither byte of pixel (x, y) of a triangle, in a span starting at
// column spanStart, from the tables' stepping property: the column part is
// the table entry of each successive column, the seed part alternates s and
// s ^ (s >> 6), and each row's seed is the next row-table entry (so row y's
// is entry y + rowPhase whatever the triangle's top row).
uint32_t ditherByteAt(int x, int y, int spanStart, int columnPhase, int rowPhase);

inline VertexRecord vertexAt(int32_t x, int32_t y, uint32_t z = 0, int32_t light = 0) {
  VertexRecord v{};
  v.x = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
  v.y = static_cast<int32_t>(static_cast<uint32_t>(y) << 16);
  v.z = z;
  v.light = light;
  return v;
}

// Uniform random integers from one seeded engine, for the span tests.
class SpanRandom {
 public:
  explicit SpanRandom(uint32_t seed) : engine_(seed) {}
  int64_t operator()(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(engine_);
  }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

// Both targets get the same random pixels (0 to maxPixel) and depths (100,
// 200 or 300).
void fillAlike(RenderTarget& a, RenderTarget& b, SpanRandom& random, int maxPixel = 255);

// A span block of random rows of a width x height raster: a random top row
// (*top) and row count, edges anywhere across the width, a random dither
// seed and opacity, a depth of 100, 200 or 300 with small random steps, and
// the published pitches. The caller adds the addresses and its own fields.
SpanParameterBlock randomRowBlock(SpanRandom& random, int width, int height, int32_t* top);

// A span block of one row from column x0, `length` pixels long, with a
// random dither seed, an opacity of 0, 1, 128, 254 or 255 and a random depth
// start and step, and the published pitches.
SpanParameterBlock oneRowBlock(SpanRandom& random, int32_t x0, int32_t length);

// Calls check(phase, x0, length) for every column phase, every start column
// over two 8-pixel periods (so every address alignment and dither column)
// and every length up to 40, under a trace of the three.
template <class Check>
void forEveryStartLengthAndPhase(Check check) {
  for (int phase = 0; phase < 8; ++phase) {
    for (int32_t x0 = 8; x0 < 24; ++x0) {
      for (int32_t length = 0; length <= 40; ++length) {
        SCOPED_TRACE(testing::Message()
                     << "phase " << phase << " x0 " << x0 << " length " << length);
        check(phase, x0, length);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// Runs the span routine on `block` into `fast` and the reference on a copy
// into `slow`, both from row `top`; returns the reference's block afterwards
// (the routine's is `block`).
template <class Routine, class Reference>
SpanParameterBlock runBoth(SpanParameterBlock& block, RenderTarget& fast, RenderTarget& slow,
                           int32_t top, Routine routine, Reference reference) {
  SpanParameterBlock expected = block;
  expected.RowAddress = &slow.pixel(0, top);
  expected.DepthRowAddress = &slow.depth(0, top);
  reference(&expected);
  block.RowAddress = &fast.pixel(0, top);
  block.DepthRowAddress = &fast.depth(0, top);
  routine(&block);
  return expected;
}

// The edges, the row addresses and, for Depth forms, the running depth that
// the routine (`block`, drawn into `fast`) and the reference (`expected`,
// into `slow`) leave, both from row `top`.
void expectSameRowState(const SpanParameterBlock& block, const SpanParameterBlock& expected,
                        RenderTarget& fast, RenderTarget& slow, int32_t top, bool depth);

// The same pixels and depths in both targets, and nothing written outside
// either raster; the first difference otherwise.
::testing::AssertionResult sameTargets(RenderTarget& a, RenderTarget& b);

// A host polygon record with its material and its own vertices.
class TestPolygon {
 public:
  explicit TestPolygon(std::vector<VertexRecord> vertices, int32_t colour = 0x40, int32_t light = 0,
                       uint8_t renderFlags = 0, uint8_t opacity = 255);
  PolygonRecord* record() { return storage_.record(); }
  MaterialRecord& material() { return material_; }
  VertexRecord& vertex(int k) { return vertices_[static_cast<size_t>(k)]; }
  VertexRecord* vertexPointer(int k) { return &vertices_[static_cast<size_t>(k)]; }

 private:
  std::vector<VertexRecord> vertices_;
  MaterialRecord material_{};
  PolygonStorage storage_;
};

// Saves and restores every global the drawing code reads or writes.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::unique_ptr<DriverState> savedState_;
  SpanParameterBlock savedBlock_{};
  SpanRenderCopies savedCopies_{};
};

#endif
