// What the perspective tests share: the render tests' target (with its
// TextureShadeTable) and DriverState guard, the LogTable and ExpTable built
// as at open, textured polygons, and a plain per-pixel form of the span
// engine written from the rules (referenceRows) to hold the fast routines to.
#ifndef ZADI_TESTS_PERSPECTIVE_PERSP_FIXTURE_H
#define ZADI_TESTS_PERSPECTIVE_PERSP_FIXTURE_H

#include <cstdint>
#include <vector>

#include "driver/records.h"
#include "render/span_block.h"
#include "tests/support/render_fixture.h"

class PerspectiveTest : public RenderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A 128 x 128 texture and its record.
struct TestTexture {
  std::vector<uint8_t> texels = std::vector<uint8_t>(128 * 128, 1);
  TextureRecord record{};
  TestTexture() { record.texels = texels.data(); }
  uint8_t& at(int row, int column) { return texels[static_cast<size_t>(row) * 128 + column]; }
  // Every texel from texelAt(row, column).
  template <class TexelAt>
  void fill(TexelAt texelAt) {
    for (int row = 0; row < 128; ++row) {
      for (int column = 0; column < 128; ++column)
        at(row, column) = static_cast<uint8_t>(texelAt(row, column));
    }
  }
};

// A vertex with everything the perspective handlers read (x, y in pixels,
// u and v in 16.16 texture widths).
VertexRecord perspVertex(int32_t x, int32_t y, float depth, int32_t u, int32_t v,
                         int32_t light = 0);

// A one-row block: columns x0 to x1 - 1 of row y of the target, sampling the
// texture; edges, direction, shade row and opacity are the caller's.
SpanParameterBlock rowBlock(RenderTarget& target, int y, TestTexture& texture, int32_t x0,
                            int32_t x1);

// What a family does per pixel, for the reference.
struct ReferenceFamily {
  enum Light { kUnlit, kFlat, kSmooth } light;
  enum Jitter { kNearest, kJitter, kJitterSwappedOnLinear } jitter;
  enum Depth { kNoDepth, kInclusive, kStrict } depth;
  bool screenDoor;
  bool exactRightToLeftColumnB;  // only PerspSpansSmoothLitDepth
};

// Counts of what the reference met, so that tests can show their cases ran.
struct ReferenceCounts {
  long linearSpans = 0;
  long exactSpans = 0;
  long renormalisations = 0;
  long zeroOffsets = 0;  // pixels whose denominator stayed below half
  // Exact-path renormalisations by the span's pixel number k, as k & 7.
  long renormalisationsAt[8] = {};
  // Exact spans that renormalise on more than half their pixels.
  long mostlyRenormalisingSpans = 0;
  // The accumulators at the end of the last span drawn.
  uint32_t lastU = 0, lastV = 0;
  // Pixels sampled after such a pixel in their span (collected only when
  // `collectPerturbed` is set).
  bool collectPerturbed = false;
  std::vector<const uint8_t*> perturbed;
};

// The row loop and span routines of the family, one pixel at a time, as the
// rules say, on a copy of the block (the block's own values are stepped).
void referenceRows(SpanParameterBlock* block, const ReferenceFamily& family,
                   ReferenceCounts* counts);

#endif
