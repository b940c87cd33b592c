/*
 * Builds the inputs of the perspective tests and redraws their spans one pixel at a time, as a
 * yardstick for the fast routines. The exact path reads its log and exponent tables through
 * driverState, so referenceRows needs the fixture's SetUp to have run. For each row it steps the
 * block's edges, divides the u and v products by q, picks linear or exact stepping, then samples,
 * tests and writes pixels. The stepped values go back into the block, so a later call can carry on
 * from them.
 */
#include "tests/perspective/persp_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/state.h"
#include "perspective/perspective_tables.h"

void PerspectiveTest::SetUp() {
  RenderTest::SetUp();
  ASSERT_EQ(BuildPerspectiveTables(), 1);
}

// Googletest calls TearDown even after a fatal failure in SetUp, so this also runs when building
// the tables failed.
void PerspectiveTest::TearDown() {
  FreePerspectiveTables();
  RenderTest::TearDown();
}

VertexRecord perspVertex(int32_t x, int32_t y, float depth, int32_t u, int32_t v, int32_t light) {
  VertexRecord vertex = vertexAt(x, y, 0, light);
  vertex.cameraDepth = depth;
  // The depth-buffer value grows as the depth falls (1 / depth is affine on
  // the screen), for depths from 1/16 up.
  vertex.z = static_cast<uint32_t>(268435456.0 / depth);
  vertex.u = u;
  vertex.v = v;
  return vertex;
}

// RowAddress is column 0 of the row, not x0, because spans index it by absolute column. Steps left
// at zero keep the edges in place when referenceRows steps them before drawing. The block only
// points into the target and the texture, so both must outlive it.
SpanParameterBlock rowBlock(RenderTarget& target, int y, TestTexture& texture, int32_t x0,
                            int32_t x1) {
  SpanParameterBlock b{};
  b.LeftX = x0 << 16;
  b.RightX = x1 << 16;
  b.RowCount = 1;
  b.RowAddress = &target.pixel(0, y);
  b.RowPitch = driverState.currentPitch;
  b.DepthRowAddress = &target.depth(0, y);
  b.DepthRowPitch = driverState.zBufferPitch;
  b.TexelBase = texture.texels.data();
  return b;
}

namespace {

uint32_t bitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
int32_t exponentOf(float f) { return static_cast<int32_t>((bitsOf(f) >> 23) & 0xFF) - 127; }
uint32_t mantissaOf(float f) { return ((bitsOf(f) & 0x7FFFFF) | 0x800000) << 8; }
// For 12.0 = 1.5 x 2^3 the exponent is 3 and the index is 768 + LogTable[128]; mantissaOf gives
// 0xC0000000, whose bits 30 to 23 select the same entry.
int32_t logIndexOf(float f) {
  return 256 * exponentOf(f) + driverState.LogTable[(bitsOf(f) >> 15) & 0xFF];
}
uint32_t expAt(int32_t j) {
  EXPECT_GE(j, -8192);
  EXPECT_LE(j, 8191);
  if (j < -8192 || j > 8191) return 0;
  return driverState.ExpTable[j];
}

}  // namespace

void referenceRows(SpanParameterBlock* b, const ReferenceFamily& f, ReferenceCounts* counts) {
  const bool noise =
      f.light == ReferenceFamily::kSmooth || f.jitter != ReferenceFamily::kNearest || f.screenDoor;
  while (--b->RowCount >= 0) {
    // Edges step before they are used, so the first row lies one step past the values the block
    // came with. The sums are unsigned because they may wrap.
    b->LeftParam += static_cast<uint32_t>(b->LeftParamStep);
    const int32_t rowLight = static_cast<int32_t>(b->LeftParam);
    b->LeftDepth += static_cast<uint32_t>(b->LeftDepthStep);
    b->RightQ += static_cast<uint32_t>(b->RightQStep);
    b->LeftQ += static_cast<uint32_t>(b->LeftQStep);
    b->RightUQ = static_cast<int32_t>(static_cast<uint32_t>(b->RightUQ) +
                                      static_cast<uint32_t>(b->RightUQStep));
    b->RightVQ = static_cast<int32_t>(static_cast<uint32_t>(b->RightVQ) +
                                      static_cast<uint32_t>(b->RightVQStep));
    b->LeftUQ = static_cast<int32_t>(static_cast<uint32_t>(b->LeftUQ) +
                                     static_cast<uint32_t>(b->LeftUQStep));
    b->LeftVQ = static_cast<int32_t>(static_cast<uint32_t>(b->LeftVQ) +
                                     static_cast<uint32_t>(b->LeftVQStep));
    // The high half of q is the divisor, held at 1 or more so that a tiny q cannot divide by zero.
    // With UQ = 0x4000 x 0x4000, q = 0x40000000 and a shift of 1, u comes back as 0x4000 << 1 =
    // 0x8000.
    const uint32_t rd = (b->RightQ >> 16) ? (b->RightQ >> 16) : 1;
    const uint32_t ld = (b->LeftQ >> 16) ? (b->LeftQ >> 16) : 1;
    const int32_t rightU =
        static_cast<int32_t>((static_cast<uint32_t>(b->RightUQ) / rd) << b->RightShift);
    const int32_t rightV =
        static_cast<int32_t>((static_cast<uint32_t>(b->RightVQ) / rd) << b->RightShift);
    const int32_t leftU =
        static_cast<int32_t>((static_cast<uint32_t>(b->LeftUQ) / ld) << b->LeftShift);
    const int32_t leftV =
        static_cast<int32_t>((static_cast<uint32_t>(b->LeftVQ) / ld) << b->LeftShift);
    b->RightX = static_cast<int32_t>(static_cast<uint32_t>(b->RightX) +
                                     static_cast<uint32_t>(b->RightXStep));
    b->LeftX =
        static_cast<int32_t>(static_cast<uint32_t>(b->LeftX) + static_cast<uint32_t>(b->LeftXStep));
    const int32_t x0 = b->LeftX >> 16, x1 = b->RightX >> 16;
    const int32_t n = x1 - x0;
    if (n > 0) {
      const bool rtl = b->DrawRightToLeft != 0;
      const uint32_t qs = rtl ? b->RightQ : b->LeftQ;
      const uint32_t qe = rtl ? b->LeftQ : b->RightQ;
      const int32_t su = rtl ? rightU : leftU, sv = rtl ? rightV : leftV;
      const int32_t eu = rtl ? leftU : rightU, ev = rtl ? leftV : rightV;
      // Exact spans need a falling q, which keeps d below positive. With qs = 0x40000000 and qe =
      // 0x3FFFFFFF the top ten bits differ, so a screen door span is exact, while the other
      // families need a drop of 2^23 and go linear.
      bool exact;
      if (f.screenDoor) {
        exact = !(static_cast<int32_t>(qe - qs) > 0 || ((qs ^ qe) & 0xFFC00000u) == 0);
      } else {
        exact = static_cast<int32_t>(qs - qe) >= (1 << 23);
      }
      // The shift drops whole texture widths, so the texture repeats: 1.5 (0x18000) becomes
      // 0x80000000, and its top seven bits give texel 64.
      uint32_t u = static_cast<uint32_t>(su) << 16, v = static_cast<uint32_t>(sv) << 16;
      uint32_t uStep = 0, vStep = 0;
      // Exact-path state.
      uint32_t den = 0, denStep = 0, denStep2 = 0;
      int32_t uPointer = 0, vPointer = 0, offset = 0;
      bool uFalls = false, vFalls = false;
      if (!exact) {
        counts->linearSpans++;
        vStep =
            static_cast<uint32_t>(static_cast<int32_t>((static_cast<uint32_t>(ev - sv) << 8)) / n)
            << 8;
        uStep =
            static_cast<uint32_t>(static_cast<int32_t>((static_cast<uint32_t>(eu - su) << 8)) / n)
            << 8;
      } else {
        counts->exactSpans++;
        // With D(k) = n qs - d k, step k of u is du n qs qe / (D(k) D(k+1)). p0 is that
        // denominator at k = 0; d1 and d2 are its first and second differences, so subtraction
        // alone carries it along the span.
        const double d = static_cast<int32_t>(qs - qe);
        const double nqs = double(n) * qs;
        const float p0 = static_cast<float>(nqs * nqs - d * nqs);
        const float d1 = static_cast<float>(2 * d * d - 2 * d * nqs);
        const float d2 = static_cast<float>(2 * d * d);
        const float m = static_cast<float>(nqs * qe);
        int64_t dv = int64_t{ev} - sv, du = int64_t{eu} - su;
        // Zero has no logarithm, and its exponent of -127 would push the index past the table, so
        // a constant coordinate is given the smallest rise.
        if (dv == 0) dv = 1;
        if (du == 0) du = 1;
        vFalls = dv < 0;
        uFalls = du < 0;
        const float kv = static_cast<float>(double(vFalls ? -dv : dv) * m);
        const float ku = static_cast<float>(double(uFalls ? -du : du) * m);
        const int32_t e0 = exponentOf(p0);
        // Subtracting log indexes divides: a numerator four times larger lowers the index by 512.
        // The -1 beside e0 cancels the 256 in offset.
        vPointer = 2048 - logIndexOf(kv) + 256 * (e0 - 1);
        uPointer = 2048 - logIndexOf(ku) + 256 * (e0 - 1);
        den = mantissaOf(p0);
        const int32_t s1 = e0 - exponentOf(-d1), s2 = e0 - exponentOf(d2);
        denStep = s1 >= 0 && s1 <= 31 ? mantissaOf(-d1) >> s1 : 0;
        denStep2 = s2 >= 0 && s2 <= 31 ? mantissaOf(d2) >> s2 : 0;
        offset = 256 + driverState.LogTable[(den >> 23) & 0xFF];
      }
      const bool columnB = f.screenDoor ? rtl : (rtl && exact && f.exactRightToLeftColumnB);
      const uint32_t* columns = columnB ? spanCopies.ColumnDitherB : spanCopies.ColumnDither;
      // Right to left, the seed column is x1, one past the first pixel drawn: for columns 10 to 19
      // it is entry 20 & 7 = 4.
      uint32_t s = columns[(rtl ? x1 : x0) & 7] ^ (b->DitherRowSeed & 0xFF);
      uint32_t depth = b->LeftDepth;
      int32_t light = rowLight;
      bool perturbed = false;
      long spanRenormalisations = 0;
      for (int32_t k = 0; k < n; ++k) {
        const int32_t x = rtl ? x1 - 1 - k : x0 + k;
        const uint32_t dn = noise ? (s & 0xFF) : 0;
        s ^= s >> 6;
        const bool stepFirst = exact || !f.screenDoor;
        auto stepAccumulators = [&] {
          if (!exact) {
            u += uStep;
            v += vStep;
            return;
          }
          const uint32_t ev2 = expAt(vPointer + offset), eu2 = expAt(uPointer + offset);
          v = vFalls ? v - ev2 : v + ev2;
          u = uFalls ? u - eu2 : u + eu2;
          den -= denStep;
          // den has lost its top bit. Doubling it and its differences restores the scale, and 256
          // less in both pointers makes up for that power of two. There is one doubling per pixel;
          // if den is still below half, the next lookup gets offset 0.
          if (!(den & 0x80000000u)) {
            counts->renormalisations++;
            counts->renormalisationsAt[k & 7]++;
            spanRenormalisations++;
            den <<= 1;
            denStep <<= 1;
            denStep2 <<= 1;
            vPointer -= 256;
            uPointer -= 256;
          }
          denStep -= denStep2;
          if (den & 0x80000000u) {
            offset = 256 + driverState.LogTable[(den >> 23) & 0xFF];
          } else {
            counts->zeroOffsets++;
            offset = 0;
          }
        };
        // This pixel's step, and all after it, use a lookup offset of 0.
        perturbed = perturbed || (exact && offset == 0);
        if (stepFirst) stepAccumulators();
        if (perturbed && counts->collectPerturbed) counts->perturbed.push_back(b->RowAddress + x);
        uint32_t row, column;
        if (f.jitter == ReferenceFamily::kNearest) {
          row = v >> 25;
          column = u >> 25;
        } else {
          const bool swapped = f.jitter == ReferenceFamily::kJitterSwappedOnLinear && !exact;
          const uint32_t a = swapped ? dn ^ 0xAA : dn, c = swapped ? dn : dn ^ 0xAA;
          // Nine bits lie below the texel number, so noise up to 255 moves the sample by less than
          // half a texel, and & 127 wraps texel 127 round to 0.
          row = (((v >> 16) + a) >> 9) & 127;
          column = (((u >> 16) + c) >> 9) & 127;
        }
        const uint8_t texel = b->TexelBase[row * 128 + column];
        const uint32_t here = depth;
        depth += static_cast<uint32_t>(b->DepthStep);
        uint32_t* stored = b->DepthRowAddress ? b->DepthRowAddress + x : nullptr;
        bool draw = texel != 0;
        if (f.screenDoor && !(dn < b->Opacity)) draw = false;
        if (f.depth == ReferenceFamily::kInclusive && draw && !(*stored <= here)) draw = false;
        if (f.depth == ReferenceFamily::kStrict && draw && !(*stored < here)) draw = false;
        if (draw) {
          uint8_t out = texel;
          if (f.light == ReferenceFamily::kFlat) out = b->ShadeRow[texel];
          if (f.light == ReferenceFamily::kSmooth) {
            // The noise dithers between shade pages: light 0x580 gives page 5 for noise below 0x80
            // and page 6 from there up.
            const int32_t page = ((light + static_cast<int32_t>(dn)) >> 8) & 0xFF;
            EXPECT_LT(page, 32) << "light outside the table in a test block";
            out = b->ShadeRow[(page & 31) * 256 + texel];
          }
          b->RowAddress[x] = out;
          if (f.depth != ReferenceFamily::kNoDepth) *stored = here;
        }
        if (!stepFirst) stepAccumulators();
        light += b->ParamStep;
      }
      if (exact && 2 * spanRenormalisations > n) counts->mostlyRenormalisingSpans++;
      counts->lastU = u;
      counts->lastV = v;
    }
    // Rows with no pixels still advance the addresses and the seed, or later rows would land and
    // dither wrongly.
    b->RowAddress += b->RowPitch;
    if (b->DepthRowAddress) {
      b->DepthRowAddress = reinterpret_cast<uint32_t*>(
          reinterpret_cast<uint8_t*>(b->DepthRowAddress) + b->DepthRowPitch);
    }
    b->DitherRowSeed ^= b->DitherRowSeed >> 6;
  }
}
