/*
 * Builds in memory what the span and polygon code draws into, and compares the outcomes of two
 * drawings. Constructing a RenderTarget publishes its rows, depth buffer, tables and dither phases
 * in the globals driverState and spanCopies, and the block builders then read the pitches back
 * from there, so a target must exist before a block is made. When two targets are alive the one
 * constructed last is the published one, so a pair meant for comparison needs equal sizes.
 * RenderTest saves the globals around each test.
 */
#include "tests/support/render_fixture.h"

#include <cstring>

#include "platform/winsim.h"
#include "render/dither_tables.h"
#include "render/reciprocal_table.h"

namespace {
// Differs from kBackground, so a clear() that strayed into the guards would show.
constexpr uint8_t kGuardByte = 0xA5;
constexpr size_t kShadeTableSize = 4640;
}  // namespace

RenderTarget::RenderTarget(int width, int height, int columnPhase, int rowPhase)
    : width_(width), height_(height), pitch_(width + 2 * kGuard) {
  // One guard row lies above and one below the raster. With width 40 the pitch is 56, and pixel
  // (0, 0) sits at offset 56 + 8 = 64.
  storage_.assign(static_cast<size_t>(pitch_) * (height + 2), kGuardByte);
  for (int y = 0; y < height; ++y) {
    rows_.push_back(storage_.data() + static_cast<size_t>(y + 1) * pitch_ + kGuard);
  }
  clear();
  zBuffer_.assign(static_cast<size_t>(width) * height, 0);
  shadeBlock_.assign(kShadeTableSize + 256, 0);
  // Rounding down and adding 256 moves the pointer forward by 1 to 256 bytes, which the 256 spare
  // bytes cover; an address ending in 0x10 moves by 0xF0, an aligned one by the full 256.
  uint8_t* shade = reinterpret_cast<uint8_t*>(
      (reinterpret_cast<uintptr_t>(shadeBlock_.data()) & ~uintptr_t{0xFF}) + 256);
  for (size_t k = 0; k < kShadeTableSize; ++k) shade[k] = static_cast<uint8_t>(k & 0xFF);
  textureShadeBlock_.assign(32 * 256 + 256, 0);
  uint8_t* textureShade = reinterpret_cast<uint8_t*>(
      (reinterpret_cast<uintptr_t>(textureShadeBlock_.data()) & ~uintptr_t{0xFF}) + 256);
  for (int32_t level = 0; level < 32; ++level) {
    for (int32_t texel = 0; texel < 256; ++texel) {
      textureShade[level * 256 + texel] = textureShadeEntry(level, texel);
    }
  }
  reciprocal_.assign(kReciprocalRows * kReciprocalColumns, 0);
  fillReciprocalTable(reciprocal_.data());

  DriverState& s = driverState;
  // These pointers lead into the target's own vectors, which must therefore not be reallocated
  // while it is published.
  s.currentRowTable = rows_.data();
  s.currentPitch = pitch_;
  // The clip limits are 16.16 fixed point: width 40 becomes 0x280000.
  s.clipLimitX = width << 16;
  s.clipLimitY = height << 16;
  s.zBuffer = zBuffer_.data();
  // In bytes, four per depth entry; depth rows have no guards between them.
  s.zBufferPitch = width * 4;
  s.zBufferRows = height;
  s.shadeTable = shade;
  s.textureShadeTable = textureShade;
  s.reciprocalTable = reciprocal_.data();
  s.handlerMask = 7;
  s.ColumnDither = DitherColumnTableA + columnPhase;
  s.RowDither = DitherRowTableA + rowPhase;
  s.ColumnDitherB = DitherColumnTableB + columnPhase;
  s.RowDitherB = DitherRowTableB + rowPhase;
  spanCopies.ColumnDither = s.ColumnDither;
  spanCopies.ColumnDitherB = s.ColumnDitherB;
  spanCopies.currentPitch = pitch_;
}

// The buffers are about to be freed, so no pointer to them may stay published. This happens even
// when another target was published later.
RenderTarget::~RenderTarget() {
  DriverState& s = driverState;
  s.currentRowTable = nullptr;
  s.zBuffer = nullptr;
  s.shadeTable = nullptr;
  s.textureShadeTable = nullptr;
  s.reciprocalTable = nullptr;
}

void RenderTarget::clear(uint8_t value) {
  for (int y = 0; y < height_; ++y) std::memset(rows_[static_cast<size_t>(y)], value, width_);
}

// Assigning the same count keeps the buffer in place, so the published zBuffer stays valid.
void RenderTarget::clearDepth(uint32_t value) { zBuffer_.assign(zBuffer_.size(), value); }

std::string RenderTarget::rowMask(int y) {
  std::string text;
  // A pixel drawn in the background value itself reads as undrawn, here and in drawnCount().
  for (int x = 0; x < width_; ++x) text += pixel(x, y) == kBackground ? '.' : 'X';
  return text;
}

std::vector<std::string> RenderTarget::mask() {
  std::vector<std::string> rows;
  for (int y = 0; y < height_; ++y) rows.push_back(rowMask(y));
  return rows;
}

int RenderTarget::guardDamage() const {
  int damaged = 0;
  for (size_t k = 0; k < storage_.size(); ++k) {
    // Undoes the constructor's layout: at width 40, offset 64 gives row 0, column 0, while offset
    // 104 gives row 0, column 40, which is already a guard byte.
    const int row = static_cast<int>(k / pitch_) - 1;
    const int column = static_cast<int>(k % pitch_) - kGuard;
    const bool inside = row >= 0 && row < height_ && column >= 0 && column < width_;
    if (!inside && storage_[k] != kGuardByte) ++damaged;
  }
  return damaged;
}

int RenderTarget::drawnCount() {
  int drawn = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) drawn += pixel(x, y) != kBackground;
  }
  return drawn;
}

uint32_t ditherByteAt(int x, int y, int spanStart, int columnPhase, int rowPhase) {
  const uint32_t s = DitherRowTableA[(y + rowPhase) & 7] & 0xFF;
  // For a byte, s >> 6 alters just the low two bits, so applying the step twice gives s back: 0xC1
  // becomes 0xC2, then 0xC1 again.
  const uint32_t seedPart = ((x - spanStart) & 1) ? s ^ (s >> 6) : s;
  return (DitherColumnTableA[(x + columnPhase) & 7] ^ seedPart) & 0xFF;
}

void fillAlike(RenderTarget& a, RenderTarget& b, SpanRandom& random, int maxPixel) {
  // The block builders start from the same three depths, so equal depths come up often as well as
  // nearer and farther ones.
  const uint32_t depths[] = {100, 200, 300};
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      a.pixel(x, y) = b.pixel(x, y) = static_cast<uint8_t>(random(0, maxPixel));
      a.depth(x, y) = b.depth(x, y) = depths[random(0, 2)];
    }
  }
}

SpanParameterBlock randomRowBlock(SpanRandom& random, int width, int height, int32_t* top) {
  *top = static_cast<int32_t>(random(0, height - 1));
  // Rows never run past the bottom of the raster, but the count may be 0.
  const int32_t rows = static_cast<int32_t>(random(0, height - *top));
  // Keeps the division in edge() defined for a block of no rows.
  const int32_t span = rows > 0 ? rows : 1;
  auto edge = [&](int32_t* start, int32_t* step) {
    *start = static_cast<int32_t>(random(0, (int64_t{width} << 16) - 1));
    // Both ends lie inside the width and the step is truncated toward zero, so the edge stays
    // inside on every row: 0 to 327680 over 3 rows steps by 109226 and ends at 327678.
    const int32_t end = static_cast<int32_t>(random(0, (int64_t{width} << 16) - 1));
    *step = (end - *start) / span;
  };
  SpanParameterBlock block{};
  // The two edges are drawn independently, so the left one may lie to the right of the right one,
  // or cross it on the way down.
  edge(&block.LeftX, &block.LeftXStep);
  edge(&block.RightX, &block.RightXStep);
  block.RowCount = rows;
  block.RowPitch = driverState.currentPitch;
  block.DepthRowPitch = driverState.zBufferPitch;
  block.DitherRowSeed = static_cast<uint32_t>(random(0, UINT32_MAX));
  block.Opacity = static_cast<uint32_t>(random(0, 255));
  const uint32_t depths[] = {100, 200, 300};
  block.LeftDepth = depths[random(0, 2)];
  block.LeftDepthStep = static_cast<int32_t>(random(-1, 1) * 50);
  block.DepthStep = random(0, 1) ? 0 : static_cast<int32_t>(random(-30, 30));
  return block;
}

SpanParameterBlock oneRowBlock(SpanRandom& random, int32_t x0, int32_t length) {
  const uint32_t opacities[] = {0, 1, 128, 254, 255};
  const uint32_t depths[] = {100, 200, 300};
  SpanParameterBlock block{};
  // x0 = 8 and length 3 give edges 0x80000 and 0xB0000; length 0 makes them equal, an empty span.
  block.LeftX = x0 << 16;
  block.RightX = (x0 + length) << 16;
  block.RowCount = 1;
  block.RowPitch = driverState.currentPitch;
  block.DepthRowPitch = driverState.zBufferPitch;
  block.DitherRowSeed = static_cast<uint32_t>(random(0, UINT32_MAX));
  block.Opacity = opacities[random(0, 4)];
  block.LeftDepth = depths[random(0, 2)];
  block.DepthStep = random(0, 1) ? 0 : static_cast<int32_t>(random(-30, 30));
  return block;
}

void expectSameRowState(const SpanParameterBlock& block, const SpanParameterBlock& expected,
                        RenderTarget& fast, RenderTarget& slow, int32_t top, bool depth) {
  EXPECT_EQ(block.LeftX, expected.LeftX);
  EXPECT_EQ(block.RightX, expected.RightX);
  // The targets have separate buffers, so offsets from the starting row are compared rather than
  // addresses.
  EXPECT_EQ(block.RowAddress - &fast.pixel(0, top), expected.RowAddress - &slow.pixel(0, top));
  if (depth) {
    EXPECT_EQ(block.LeftDepth, expected.LeftDepth);
    EXPECT_EQ(block.DepthRowAddress - &fast.depth(0, top),
              expected.DepthRowAddress - &slow.depth(0, top));
  }
}

::testing::AssertionResult sameTargets(RenderTarget& a, RenderTarget& b) {
  // The size comes from `a`, so `b` must be no smaller.
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << ": "
                                             << int{a.pixel(x, y)} << " vs " << int{b.pixel(x, y)};
      }
      if (a.depth(x, y) != b.depth(x, y)) {
        return ::testing::AssertionFailure()
               << "depth " << x << ", " << y << ": " << a.depth(x, y) << " vs " << b.depth(x, y);
      }
    }
  }
  if (a.guardDamage() != 0 || b.guardDamage() != 0) {
    return ::testing::AssertionFailure() << "written outside the raster";
  }
  return ::testing::AssertionSuccess();
}

TestPolygon::TestPolygon(std::vector<VertexRecord> vertices, int32_t colour, int32_t light,
                         uint8_t renderFlags, uint8_t opacity)
    : vertices_(std::move(vertices)), storage_(static_cast<int>(vertices_.size())) {
  material_.colour = colour;
  material_.renderFlags = renderFlags;
  material_.opacity = opacity;
  const size_t count = vertices_.size();
  PolygonRecord* polygon = record();
  polygon->material = &material_;
  polygon->light = light;
  // The record's count is a byte, so a polygon can have at most 255 vertices.
  polygon->vertexCount = static_cast<uint8_t>(count);
  // The record points at this object's own vertices and material, so it is usable only while the
  // object lives and stays where it is.
  for (size_t k = 0; k < count; ++k) polygonVertices(polygon)[k] = &vertices_[k];
}

// An override must call this before it creates a RenderTarget, whose constructor already
// overwrites the globals being saved.
void RenderTest::SetUp() {
  winsimReset();
  savedState_ = std::make_unique<DriverState>(driverState);
  savedBlock_ = spanBlock;
  savedCopies_ = spanCopies;
}

void RenderTest::TearDown() {
  // Targets local to a test body are gone by now, so the nulls their destructors wrote are
  // replaced here; one held as a fixture member would be destroyed after this and null the
  // restored pointers.
  driverState = *savedState_;
  spanBlock = savedBlock_;
  spanCopies = savedCopies_;
}
