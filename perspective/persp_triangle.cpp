#include "perspective/persp_triangle.h"

#include "driver/state.h"
#include "render/float_bits.h"
#include "render/light_page.h"
#include "render/triangle_setup.h"

const uint8_t BitLengthTable[256] = {
    0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

namespace {

constexpr uint32_t kQFloor = 0x10000;

uint32_t biasedExponent(uint32_t bits) { return (bits >> 23) & 0xFFu; }

// The product's mantissa, aligned to the largest exponent, as q. Exponent
// differences of 32 or more leave nothing, and so the floor.
uint32_t qOfProduct(uint32_t bits, uint32_t largestExponent) {
  const uint32_t drop = largestExponent - biasedExponent(bits);
  const uint32_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
  const uint32_t q = drop < 32 ? (mantissa >> drop) << 7 : 0;
  return q < kQFloor ? kQFloor : q;
}

// Negative when exactly one factor is negative; a zero factor counts as
// non-negative.
bool productNegative(int32_t x, int32_t y) { return x != 0 && y != 0 && ((x ^ y) < 0); }

// A triangle seen with N and P exchanged, and so with its left and right
// edges exchanged: the starting edge of a right-to-left triangle becomes
// the left edge of the mirrored one, so quantitySteps gives its steps, the
// per-pixel step with the opposite sign.
TriangleShape mirrored(const TriangleShape& s) {
  TriangleShape m = s;
  m.next = s.prev;
  m.prev = s.next;
  m.nextX = s.prevX;
  m.nextY = s.prevY;
  m.prevX = s.nextX;
  m.prevY = s.nextY;
  m.h1 = s.h2;
  m.h2 = s.h1;
  if (s.kind == TriangleCase::TopLeft) m.kind = TriangleCase::TopRight;
  if (s.kind == TriangleCase::TopRight) m.kind = TriangleCase::TopLeft;
  return m;
}

// Start value and steps of a quantity along the starting edge. For a Split
// triangle `restartRowStep` is the starting edge's step after its restart.
template <class Rule>
QuantitySteps startingEdgeSteps(const TriangleShape& s, bool rightToLeft, int32_t atTop,
                                int32_t atNext, int32_t atPrev) {
  if (!rightToLeft) return quantitySteps<Rule>(s, atTop, atNext, atPrev);
  return quantitySteps<Rule>(mirrored(s), atTop, atPrev, atNext);
}

// 8.8 light of a vertex (arithmetic shift).
int32_t vertexLight(const VertexRecord* v) { return v->light >> 8; }

}  // namespace

ReciprocalDepths reciprocalDepths(float topDepth, float nextDepth, float prevDepth) {
  SpanParameterBlock& block = spanBlock;
  const float productT = nextDepth * prevDepth;
  const float productN = topDepth * prevDepth;
  const float productP = topDepth * nextDepth;
  block.DepthProduct[0] = productT;
  block.DepthProduct[1] = productN;
  block.DepthProduct[2] = productP;
  const uint32_t bitsT = floatBits(productT);
  const uint32_t bitsN = floatBits(productN);
  const uint32_t bitsP = floatBits(productP);
  uint32_t largest = biasedExponent(bitsT);
  if (biasedExponent(bitsN) > largest) largest = biasedExponent(bitsN);
  if (biasedExponent(bitsP) > largest) largest = biasedExponent(bitsP);
  return {qOfProduct(bitsT, largest), qOfProduct(bitsN, largest), qOfProduct(bitsP, largest)};
}

int32_t DepthOrientation(const VertexRecord* a, const VertexRecord* b, const VertexRecord* c) {
  const int32_t d1 = wrapSub(b->y, a->y);
  const int32_t e1 = wrapSub(static_cast<int32_t>(b->z), static_cast<int32_t>(a->z));
  const int32_t d2 = wrapSub(c->y, b->y);
  const int32_t e2 = wrapSub(static_cast<int32_t>(c->z), static_cast<int32_t>(b->z));
  const bool firstNegative = productNegative(d2, e1);
  const bool secondNegative = productNegative(e2, d1);
  if (firstNegative != secondNegative) return firstNegative ? 0 : 1;
  const double first = static_cast<double>(d2) * static_cast<double>(e1);
  const double second = static_cast<double>(e2) * static_cast<double>(d1);
  return first - second >= 0.0 ? 1 : 0;
}

void EdgeSetup(EdgeSide side, const VertexRecord* from, uint32_t qFrom, const VertexRecord* to,
               uint32_t qTo, int32_t rows) {
  // The q step rounded to nearest: half the rows added to a non-negative
  // difference, subtracted from a negative one, then a truncating division.
  const int32_t difference = wrapSub(static_cast<int32_t>(qTo), static_cast<int32_t>(qFrom));
  const int32_t half = rows >> 1;
  const int32_t qStep =
      (difference >= 0 ? wrapAdd(difference, half) : wrapSub(difference, half)) / rows;
  // Callers keep u and v in [0, 256.0); anything else takes the widest shift.
  const uint32_t bits = static_cast<uint32_t>((from->u | from->v | to->u | to->v) >> 16);
  const int32_t shift = BitLengthTable[bits < 256 ? bits : 255] + 1;
  const int32_t divisorFrom = static_cast<int32_t>(qFrom >> 16);
  const int32_t divisorTo = static_cast<int32_t>(qTo >> 16);
  const int32_t uq = wrapMul(from->u >> shift, divisorFrom);
  const int32_t vq = wrapMul(from->v >> shift, divisorFrom);
  const int32_t uqStep = wrapSub(wrapMul(to->u >> shift, divisorTo), uq) / rows;
  const int32_t vqStep = wrapSub(wrapMul(to->v >> shift, divisorTo), vq) / rows;

  SpanParameterBlock& block = spanBlock;
  if (side == EdgeSide::Left) {
    block.LeftQ = qFrom;
    block.LeftQStep = qStep;
    block.LeftShift = shift;
    block.LeftUQ = uq;
    block.LeftUQStep = uqStep;
    block.LeftVQ = vq;
    block.LeftVQStep = vqStep;
  } else {
    block.RightQ = qFrom;
    block.RightQStep = qStep;
    block.RightShift = shift;
    block.RightUQ = uq;
    block.RightUQStep = uqStep;
    block.RightVQ = vq;
    block.RightVQStep = vqStep;
  }
}

void perspTriangle(const PolygonRecord* polygon, const VertexRecord* a, const VertexRecord* b,
                   const VertexRecord* c, PerspExtras extras, SpanFamilyEntry family) {
  TriangleShape s;
  if (!setupTriangleEdges(a, b, c, &s)) return;
  SpanParameterBlock& block = spanBlock;
  const VertexRecord* const top = s.top;
  const VertexRecord* const next = s.next;
  const VertexRecord* const prev = s.prev;

  block.TopDepth = top->cameraDepth;
  block.NextDepth = next->cameraDepth;
  block.PrevDepth = prev->cameraDepth;
  const ReciprocalDepths q =
      reciprocalDepths(top->cameraDepth, next->cameraDepth, prev->cameraDepth);
  block.TopQ = q.top;
  block.NextQ = q.next;
  block.PrevQ = q.prev;
  block.TopU = top->u;
  block.TopV = top->v;
  block.NextU = next->u;
  block.NextV = next->v;
  block.PrevU = prev->u;
  block.PrevV = prev->v;

  // Spans start at their nearer end, where q is largest.
  const bool rightToLeft = DepthOrientation(top, next, prev) == 0;
  block.DrawRightToLeft = rightToLeft ? 1 : 0;
  block.TexelBase = polygon->material->texture->texels;

  switch (s.kind) {
    case TriangleCase::Split:
      EdgeSetup(EdgeSide::Left, top, q.top, next, q.next, s.h1);
      EdgeSetup(EdgeSide::Right, top, q.top, prev, q.prev, s.h2);
      break;
    case TriangleCase::TopLeft:
      EdgeSetup(EdgeSide::Left, next, q.next, prev, q.prev, s.prevY - s.nextY);
      EdgeSetup(EdgeSide::Right, top, q.top, prev, q.prev, s.prevY - s.nextY);
      break;
    case TriangleCase::TopRight:
      EdgeSetup(EdgeSide::Left, top, q.top, next, q.next, s.h1);
      EdgeSetup(EdgeSide::Right, prev, q.prev, next, q.next, s.h1);
      break;
  }

  const uint8_t* const textureShade = driverState.textureShadeTable;
  if (extras.flatLight) block.ShadeRow = flatLightPage(polygon->light);
  QuantitySteps light{};
  if (extras.smoothLight) {
    block.ShadeRow = textureShade;
    light = startingEdgeSteps<LightRule>(s, rightToLeft, vertexLight(top), vertexLight(next),
                                         vertexLight(prev));
    block.LeftParam = static_cast<uint32_t>(light.start);
    block.LeftParamStep = light.rowStep;
    block.ParamStep = light.pixelStep;
  }
  if (extras.ditherSeed) {
    // The B row table holds the same values as the A one.
    const uint32_t* const rowDither = rightToLeft ? driverState.RowDitherB : driverState.RowDither;
    block.DitherRowSeed = rowDither[s.topY & 7];
  }
  if (extras.screenDoor) block.Opacity = polygon->material->opacity;
  QuantitySteps depth{};
  if (extras.depth) {
    depth =
        startingEdgeSteps<DepthRule>(s, rightToLeft, static_cast<int32_t>(top->z),
                                     static_cast<int32_t>(next->z), static_cast<int32_t>(prev->z));
    block.LeftDepth = static_cast<uint32_t>(depth.start);
    block.LeftDepthStep = depth.rowStep;
    block.DepthStep = depth.pixelStep;
    setupDepthRows(s);
  }

  // At a restart q, UQ and VQ start again from the middle vertex; light and
  // depth run on, with a new per-row step only when the starting edge is the
  // one that restarts.
  auto restartStartingEdge = [&] {
    if (extras.smoothLight) block.LeftParamStep = light.restartRowStep;
    if (extras.depth) block.LeftDepthStep = depth.restartRowStep;
  };
  walkTriangleRows(
      s, family,
      [&] {
        EdgeSetup(EdgeSide::Left, next, q.next, prev, q.prev, s.h2 - s.h1);
        if (!rightToLeft) restartStartingEdge();
      },
      [&] {
        EdgeSetup(EdgeSide::Right, prev, q.prev, next, q.next, s.h1 - s.h2);
        if (rightToLeft) restartStartingEdge();
      });
}
