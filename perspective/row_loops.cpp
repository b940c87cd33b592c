// The perspective row loops and the setup of each span's path.
//
// Exact path (q falls from qs to qe over n pixels, d = qs - qe > 0): with
// D(t) = n qs - d t the true coordinate is u(t) = su + du qe t / D(t), and
// from pixel t to t + 1 it grows by Ku / P(t), Ku = du n qs qe, P(t) =
// D(t) D(t + 1), a quadratic in t: P0 = (n qs)^2 - d n qs, first difference
// D1 = 2d^2 - 2d n qs (negative), second D2 = 2d^2. P is kept as a mantissa
// (Denominator, bit 31 the 1.0 bit) with its exponent in the ExpTable
// positions; ExpTable[2048 - 256 log2(Ku / P)] = 2^16 Ku / P, the step in
// accumulator units (2^32 = one texture width).
#include "driver/state.h"
#include "driver/wrap_arithmetic.h"
#include "perspective/perspective_tables.h"
#include "perspective/span_engine.h"
#include "render/float_bits.h"

namespace {

int32_t unbiasedExponent(uint32_t bits) { return static_cast<int32_t>((bits >> 23) & 0xFFu) - 127; }

// The 24-bit mantissa with its hidden bit, in bits 31..8.
uint32_t placedMantissa(uint32_t bits) { return ((bits & 0x7FFFFFu) | 0x800000u) << 8; }

// 256 log2 x in 1/256 units.
int32_t LogIndex(float x) {
  const uint32_t bits = floatBits(x);
  return 256 * unbiasedExponent(bits) + driverState.LogTable[(bits >> 15) & 0xFFu];
}

// A difference aligned to P0's exponent; nothing when it lies more than 31
// octaves below (and, for one-pixel spans, which never step, above).
uint32_t alignedStep(float value, int32_t exponentOfP0) {
  const uint32_t bits = floatBits(value);
  const int32_t drop = exponentOfP0 - unbiasedExponent(bits);
  if (drop < 0 || drop > 31) return 0;
  return placedMantissa(bits) >> drop;
}

// ExpTable positions only arise outside their range for steps beyond 2^56
// or below 2^-8 accumulator units.
int32_t clampedPosition(int32_t position) {
  if (position < kLowestExpPosition) return kLowestExpPosition;
  if (position > kHighestExpPosition) return kHighestExpPosition;
  return position;
}

// A coordinate difference for the exact path: its magnitude (at least 1) and
// whether it falls.
struct Difference {
  uint32_t magnitude;
  bool falls;
};
Difference coordinateDifference(int32_t start, int32_t end) {
  const int32_t delta = wrapSub(end, start);
  if (delta == 0) return {1, false};
  if (delta < 0) return {0u - static_cast<uint32_t>(delta), true};
  return {static_cast<uint32_t>(delta), false};
}

// Coordinate at one edge's end of the row: UQ / (q >> 16) << Shift.
int32_t rowEndCoordinate(int32_t scaled, uint32_t divisor, int32_t shift) {
  return static_cast<int32_t>((static_cast<uint32_t>(scaled) / divisor) << shift);
}

enum class PathRule { Opaque, ScreenDoor };

// Per row: step the edges (and light and depth along the starting edge),
// form the coordinates at both ends, choose the path and draw the span.
template <bool StepLight, bool StepDepth, bool StepSeed, PathRule Rule>
void perspRows(SpanParameterBlock* b) {
  const SpanVariantTable* const table = b->VariantTable;
  for (;;) {
    b->RowCount -= 1;
    if (b->RowCount < 0) break;
    if constexpr (StepLight) {
      b->LeftParam += static_cast<uint32_t>(b->LeftParamStep);
      b->LightValue = static_cast<int32_t>(b->LeftParam);
    }
    if constexpr (StepDepth) {
      b->LeftDepth += static_cast<uint32_t>(b->LeftDepthStep);
      // The span adds DepthStep before its first pixel.
      b->DepthValue = b->LeftDepth - static_cast<uint32_t>(b->DepthStep);
    }
    b->RightQ += static_cast<uint32_t>(b->RightQStep);
    uint32_t divisor = b->RightQ >> 16;
    if (divisor == 0) divisor = 1;
    b->RightUQ = wrapAdd(b->RightUQ, b->RightUQStep);
    b->RightVQ = wrapAdd(b->RightVQ, b->RightVQStep);
    b->RightU = rowEndCoordinate(b->RightUQ, divisor, b->RightShift);
    b->RightV = rowEndCoordinate(b->RightVQ, divisor, b->RightShift);
    b->LeftQ += static_cast<uint32_t>(b->LeftQStep);
    divisor = b->LeftQ >> 16;
    if (divisor == 0) divisor = 1;
    b->LeftUQ = wrapAdd(b->LeftUQ, b->LeftUQStep);
    b->LeftVQ = wrapAdd(b->LeftVQ, b->LeftVQStep);
    b->LeftU = rowEndCoordinate(b->LeftUQ, divisor, b->LeftShift);
    b->LeftV = rowEndCoordinate(b->LeftVQ, divisor, b->LeftShift);
    b->RightX = wrapAdd(b->RightX, b->RightXStep);
    b->LeftX = wrapAdd(b->LeftX, b->LeftXStep);

    const int32_t n = (b->RightX >> 16) - (b->LeftX >> 16);
    if (n > 0) {
      uint32_t qs = b->LeftQ, qe = b->RightQ;
      if (b->DrawRightToLeft) {
        qs = b->RightQ;
        qe = b->LeftQ;
        const int32_t u = b->LeftU, v = b->LeftV;
        b->LeftU = b->RightU;
        b->LeftV = b->RightV;
        b->RightU = u;
        b->RightV = v;
      }
      b->SpanLength = n;
      const bool exact = Rule == PathRule::Opaque ? exactPath(qs, qe) : screenDoorExactPath(qs, qe);
      int32_t entry;
      if (exact) {
        entry = exactPathSetup(b, qs, qe, n, b->LeftU, b->LeftV, b->RightU, b->RightV);
      } else {
        linearPathSetup(b, n, b->LeftU, b->LeftV, b->RightU, b->RightV);
        entry = b->DrawRightToLeft ? kLinearRightToLeft : kLinearLeftToRight;
      }
      table->routine[entry](b);
    }

    b->RowAddress += b->RowPitch;
    if constexpr (StepDepth) {
      // As an address: families without depth leave no ZBuffer row here.
      b->DepthRowAddress =
          reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(b->DepthRowAddress) +
                                      static_cast<uintptr_t>(b->DepthRowPitch));
    }
    if constexpr (StepSeed) b->DitherRowSeed ^= b->DitherRowSeed >> 6;
  }
}

}  // namespace

int32_t exactPathSetup(SpanParameterBlock* b, uint32_t qs, uint32_t qe, int32_t n, int32_t su,
                       int32_t sv, int32_t eu, int32_t ev) {
  const double d = static_cast<double>(static_cast<int32_t>(qs - qe));
  const double nqs = static_cast<double>(n) * static_cast<double>(qs);
  const float p0 = static_cast<float>(nqs * nqs - d * nqs);
  const float d1 = static_cast<float>(2.0 * d * d - 2.0 * d * nqs);
  const float d2 = static_cast<float>(2.0 * d * d);
  const float m = static_cast<float>(nqs * static_cast<double>(qe));

  const Difference dv = coordinateDifference(sv, ev);
  const Difference du = coordinateDifference(su, eu);
  const float kv = static_cast<float>(static_cast<double>(dv.magnitude) * static_cast<double>(m));
  const float ku = static_cast<float>(static_cast<double>(du.magnitude) * static_cast<double>(m));

  const uint32_t p0Bits = floatBits(p0);
  const int32_t e0 = unbiasedExponent(p0Bits);
  b->VExpPointer = clampedPosition(2048 - LogIndex(kv) + 256 * (e0 - 1));
  b->UExpPointer = clampedPosition(2048 - LogIndex(ku) + 256 * (e0 - 1));
  b->Denominator = placedMantissa(p0Bits);
  b->DenominatorStep = alignedStep(-d1, e0);
  b->DenominatorStep2 = alignedStep(d2, e0);
  b->VAccum = static_cast<uint32_t>(sv) << 16;
  b->UAccum = static_cast<uint32_t>(su) << 16;
  return b->DrawRightToLeft + (dv.falls ? 2 : 0) + (du.falls ? 4 : 0);
}

void linearPathSetup(SpanParameterBlock* b, int32_t n, int32_t su, int32_t sv, int32_t eu,
                     int32_t ev) {
  b->VStep = shiftLeft(shiftLeft(wrapSub(ev, sv), 8) / n, 8);
  b->UStep = shiftLeft(shiftLeft(wrapSub(eu, su), 8) / n, 8);
  b->VAccum = static_cast<uint32_t>(sv) << 16;
  b->UAccum = static_cast<uint32_t>(su) << 16;
}

void PerspRowLoop(SpanParameterBlock* block) {
  perspRows<false, false, false, PathRule::Opaque>(block);
}
void PerspRowLoopDepth(SpanParameterBlock* block) {
  perspRows<false, true, false, PathRule::Opaque>(block);
}
void PerspRowLoopFull(SpanParameterBlock* block) {
  perspRows<true, true, true, PathRule::Opaque>(block);
}
void PerspScreenDoorRowLoop(SpanParameterBlock* block) {
  perspRows<true, true, true, PathRule::ScreenDoor>(block);
}
