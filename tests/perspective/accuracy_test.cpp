

// Accuracy of the perspective engine: over random triangles in perspective
// (depth ratios up to 1:50, coordinates from 0 to 256 texture widths), the
// texel column and row that each pixel samples (unlit, no dither) against
// the texel computed exactly at the point the engine samples.
//
// Where the engine samples: a row's span maps the coordinates of its two
// edges, at y + 1 and at their exact x (LeftX, RightX in 16.16), onto the
// columns LeftX >> 16 to (RightX >> 16) - 1, and each pixel samples one step
// in from the span's start end. Edges start at whole pixels with no
// sub-pixel correction, so this point lies up to a pixel from the pixel's
// own corner, which in a minified part of a texture is several texels; the
// figure that matters is the error at the engine's sample point, and the
// one at the pixel's corner (x + 1 or x, y + 1) is printed beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "perspective/persp_families.h"
#include "perspective/persp_handlers.h"
#include "perspective/persp_triangle.h"
#include "perspective/span_engine.h"
#include "tests/perspective/persp_fixture.h"

namespace {

struct Corner {
  double x, y, depth, u, v;  // u, v in texture widths
};

// The texture coordinate at screen point (px, py): barycentric weights in
// the screen, each vertex's value weighted by 1 / depth.
void exactCoordinates(const Corner c[3], double px, double py, double* u, double* v) {
  const double area = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
  const double l1 = ((px - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (py - c[0].y)) / area;
  const double l2 = ((c[1].x - c[0].x) * (py - c[0].y) - (px - c[0].x) * (c[1].y - c[0].y)) / area;
  const double l[3] = {1 - l1 - l2, l1, l2};
  double w = 0, uw = 0, vw = 0;
  for (int k = 0; k < 3; ++k) {
    w += l[k] / c[k].depth;
    uw += l[k] * c[k].u / c[k].depth;
    vw += l[k] * c[k].v / c[k].depth;
  }
  *u = uw / w;
  *v = vw / w;
}

int texelOf(double coordinate) {
  const double t = std::floor(coordinate * 128.0);
  return static_cast<int>(t - 128.0 * std::floor(t / 128.0));
}

int wrappedDistance(int a, int b) {
  const int d = std::abs(a - b) % 128;
  return d < 128 - d ? d : 128 - d;
}

// The edges of every row's span, by row address.
struct SpanEdges {
  uint8_t* row;
  int32_t leftX, rightX;
};
std::vector<SpanEdges> spanEdges;
void recordSpan(SpanParameterBlock* b) {
  spanEdges.push_back({b->RowAddress, b->LeftX, b->RightX});
}
const SpanVariantTable kRecordSpans = {{recordSpan, recordSpan, recordSpan, recordSpan, recordSpan,
                                        recordSpan, recordSpan, recordSpan, recordSpan,
                                        recordSpan}};
void recordingFamily(SpanParameterBlock* b) {
  b->VariantTable = &kRecordSpans;
  PerspRowLoop(b);
}

struct ErrorTally {
  long pixels = 0, withinOne = 0, withinTwo = 0;
  int worst = 0;
  long histogram[8] = {};
  void add(int error) {
    ++pixels;
    withinOne += error <= 1;
    withinTwo += error <= 2;
    histogram[error < 7 ? error : 7]++;
    worst = std::max(worst, error);
  }
  double shareOne() const { return double(withinOne) / double(pixels); }
  void print(const char* what) const {
    std::printf(
        "accuracy at %s: %ld pixels; within one texel %.5f, within two %.6f, worst %d;"
        " errors 0..6, 7+: %ld %ld %ld %ld %ld %ld %ld %ld\n",
        what, pixels, shareOne(), double(withinTwo) / double(pixels), worst, histogram[0],
        histogram[1], histogram[2], histogram[3], histogram[4], histogram[5], histogram[6],
        histogram[7]);
  }
};

ReferenceCounts* referenceCounts = nullptr;
void referenceUnlit(SpanParameterBlock* b) {
  referenceRows(
      b,
      {ReferenceFamily::kUnlit, ReferenceFamily::kNearest, ReferenceFamily::kNoDepth, false, false},
      referenceCounts);
}

struct Accuracy {
  int triangles = 0;
  ErrorTally atSample;         // the engine's sample point
  ErrorTally afterOffsetZero;  // the same, in spans after a lookup offset of 0
  ErrorTally atCorner;         // the pixel's corner
};

// `trials` random triangles in a 160 x 120 raster, depths from 1 to 50, the
// texture spanning a quarter to two widths from a whole base in [0, maxBase).
Accuracy measureAccuracy(int trials, double maxBase, uint32_t seed) {
  constexpr int kWidth = 160, kHeight = 120;
  std::mt19937 random(seed);
  auto real = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  auto integer = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  TestTexture columns, rows;
  columns.fill([](int, int column) { return column + 1; });
  rows.fill([](int row, int) { return row + 1; });
  RenderTarget target(kWidth, kHeight);
  Accuracy a;
  for (int trial = 0; trial < trials; ++trial) {
    Corner c[3];
    const double extent = real(0.25, 2.0);
    const double baseU = std::floor(real(0, maxBase)), baseV = std::floor(real(0, maxBase));
    for (Corner& k : c) {
      k.x = integer(0, kWidth - 1);
      k.y = integer(0, kHeight - 1);
      k.depth = real(1.0, 50.0);
      k.u = baseU + real(0, extent);
      k.v = baseV + real(0, extent);
    }
    std::vector<VertexRecord> vertices;
    for (const Corner& k : c) {
      vertices.push_back(perspVertex(
          static_cast<int32_t>(k.x), static_cast<int32_t>(k.y), static_cast<float>(k.depth),
          static_cast<int32_t>(k.u * 65536.0), static_cast<int32_t>(k.v * 65536.0)));
    }
    // Wound as the handlers accept.
    const double area =
        (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    if (area > 0) {
      std::swap(vertices[1], vertices[2]);
      std::swap(c[1], c[2]);
    }
    // The corners as the engine reads them.
    for (int k = 0; k < 3; ++k) {
      c[k].u = vertices[static_cast<size_t>(k)].u / 65536.0;
      c[k].v = vertices[static_cast<size_t>(k)].v / 65536.0;
      c[k].depth = vertices[static_cast<size_t>(k)].cameraDepth;
    }
    TestPolygon polygon(vertices);
    std::vector<uint8_t> sampled[2];
    int32_t rightToLeft = 0;
    for (int pass = 0; pass < 2; ++pass) {
      target.clear();
      polygon.material().texture = pass == 0 ? &columns.record : &rows.record;
      spanBlock.DrawRightToLeft = -1;
      TexPerspUnlit(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                    polygon.vertexPointer(2));
      rightToLeft = spanBlock.DrawRightToLeft;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) sampled[pass].push_back(target.pixel(x, y));
      }
    }
    if (rightToLeft < 0) continue;  // zero area
    ++a.triangles;
    // Which pixels the reference samples after a lookup offset of 0.
    ReferenceCounts counts;
    counts.collectPerturbed = true;
    referenceCounts = &counts;
    perspTriangle(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                  polygon.vertexPointer(2), PerspExtras{}, referenceUnlit);
    const std::set<const uint8_t*> perturbed(counts.perturbed.begin(), counts.perturbed.end());
    spanEdges.clear();
    perspTriangle(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                  polygon.vertexPointer(2), PerspExtras{}, recordingFamily);
    for (const SpanEdges& span : spanEdges) {
      const int y = static_cast<int>((span.row - &target.pixel(0, 0)) / driverState.currentPitch);
      const int x0 = span.leftX >> 16, x1 = span.rightX >> 16;
      const double left = span.leftX / 65536.0, right = span.rightX / 65536.0;
      const double step = (right - left) / (x1 - x0);
      for (int x = x0; x < x1; ++x) {
        const size_t k = static_cast<size_t>(y) * kWidth + x;
        auto error = [&](double sampleX) {
          double u, v;
          exactCoordinates(c, sampleX, y + 1, &u, &v);
          return std::max(wrappedDistance(sampled[0][k] - 1, texelOf(u)),
                          wrappedDistance(sampled[1][k] - 1, texelOf(v)));
        };
        const double sampleX = rightToLeft ? right - (x1 - x) * step : left + (x - x0 + 1) * step;
        const bool offsetZero = perturbed.count(&target.pixel(x, y)) != 0;
        (offsetZero ? a.afterOffsetZero : a.atSample).add(error(sampleX));
        a.atCorner.add(error(rightToLeft ? x : x + 1));
      }
    }
  }
  return a;
}

void report(const char* what, const Accuracy& a) {
  std::printf("accuracy, %s: %d triangles\n", what, a.triangles);
  a.atSample.print("the engine's sample point");
  a.afterOffsetZero.print("the sample point, spans after a lookup offset of 0");
  a.atCorner.print("the pixel's corner");
}

class PerspAccuracy : public PerspectiveTest {};

TEST_F(PerspAccuracy, CoordinatesBelowTwoSampleWithinOneTexel) {
  const Accuracy a = measureAccuracy(3000, 1.0, 2024);
  report("coordinates below 2.0", a);
  EXPECT_GT(a.triangles, 2900);
  EXPECT_GE(a.atSample.shareOne(), 0.9999);
  // Past two texels only where a span's two ends are both far (small q):
  // there a fall of q below 2^23 can be a large share of q, and the span is
  // still drawn linearly.
  EXPECT_LE(a.atSample.pixels - a.atSample.withinTwo, 2);
  // A span whose denominator falls by more than an octave in one step
  // (short spans with a steep fall of q) takes log -1 for a mantissa that
  // may be near 1, nearly doubling one step; see the worked case below.
  EXPECT_GT(a.afterOffsetZero.pixels, 0);
  EXPECT_LT(a.afterOffsetZero.pixels, a.atSample.pixels / 1000);
}

TEST_F(PerspAccuracy, LargeCoordinatesLoseTexelsToTheSixteenBitDivisor) {
  // Coordinates up to 256 widths: u q / (q >> 16) truncates its divisor to
  // 16 bits (fewer for far vertices), an error in proportion to u itself, and
  // the shift of 9 keeps u to whole texels. Both always round down.
  const Accuracy a = measureAccuracy(600, 250.0, 77);
  report("coordinates up to 256", a);
  EXPECT_GE(double(a.atSample.withinTwo) / double(a.atSample.pixels), 0.9);
}

TEST_F(PerspAccuracy, ALookupOffsetOfZeroNearlyDoublesTheNextStep) {
  // Three pixels, q falling to 0.28 of its start: after the second pixel the
  // denominator is below a quarter, the single doubling leaves it at 0.94 of
  // an octave, and the third step is taken as if it were 0.5: u overshoots
  // its end (0.2635) and wraps to 0.9856.
  TestTexture columns;
  columns.fill([](int, int column) { return column + 1; });
  RenderTarget target(8, 1);
  SpanParameterBlock b{};
  b.LeftX = 4 << 16;
  b.RightX = 7 << 16;
  b.RowCount = 1;
  b.RowAddress = &target.pixel(0, 0);
  b.TexelBase = columns.texels.data();
  b.LeftQ = 0x6D140452u;
  b.RightQ = 0x1E35D680u;
  b.LeftShift = b.RightShift = 1;
  b.LeftUQ = (0xC36E >> 1) * static_cast<int32_t>(b.LeftQ >> 16);    // u 0.7634
  b.RightUQ = (0x4374 >> 1) * static_cast<int32_t>(b.RightQ >> 16);  // u 0.2635
  ReferenceCounts counts;
  SpanParameterBlock reference = b;
  PerspSpansUnlit(&b);
  EXPECT_EQ(target.pixel(4, 0) - 1, 89);   // u 0.703
  EXPECT_EQ(target.pixel(5, 0) - 1, 74);   // u 0.586
  EXPECT_EQ(target.pixel(6, 0) - 1, 126);  // u 0.986, where the end is texel 33
  target.clear();
  referenceRows(
      &reference,
      {ReferenceFamily::kUnlit, ReferenceFamily::kNearest, ReferenceFamily::kNoDepth, false, false},
      &counts);
  EXPECT_GE(counts.zeroOffsets, 1);
  EXPECT_EQ(target.pixel(6, 0) - 1, 126);
}

}  // namespace
