// A render target of the tests' own for driving the drawing code directly:
// pixels with guard bytes around every row, a RowTable, a ZBuffer, a
// 256-aligned ShadeTable whose entry at each offset is offset & 0xFF, a
// 256-aligned TextureShadeTable (textureShadeEntry below), the
// ReciprocalTable and the dither phases, all published in DriverState the way
// render begin would. The fixture restores DriverState afterwards.
#ifndef ZADI_TESTS_RENDER_RENDER_FIXTURE_H
#define ZADI_TESTS_RENDER_RENDER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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

// A host polygon record with its material and its own vertices.
class TestPolygon {
 public:
  explicit TestPolygon(std::vector<VertexRecord> vertices, int32_t colour = 0x40,
                       int32_t light = 0, uint8_t renderFlags = 0, uint8_t opacity = 255);
  PolygonRecord* record() { return reinterpret_cast<PolygonRecord*>(storage_.data()); }
  MaterialRecord& material() { return material_; }
  VertexRecord& vertex(int k) { return vertices_[static_cast<size_t>(k)]; }
  VertexRecord* vertexPointer(int k) { return &vertices_[static_cast<size_t>(k)]; }

 private:
  std::vector<VertexRecord> vertices_;
  MaterialRecord material_{};
  std::vector<uint32_t> storage_;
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
