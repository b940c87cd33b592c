// Triangle setup shared by the fan rasterisers and the linear texture
// handlers: vertex order, integer geometry, the winding test, the edges, and
// the start value and steps of each interpolated quantity. The span routines
// then walk the rows from the SpanParameterBlock.
//
// Vertices are rotated (never swapped) so that the top one, by the full
// 32-bit y, comes first: T (top), N (next), P (previous). Only the integer
// parts of x and y are used afterwards; an edge starts exactly at integer x.
// Accepted triangles run from T down the left side and back up the right
// (counter-clockwise on screen); wrong winding and zero area draw nothing.
#ifndef ZADI_RENDER_TRIANGLE_SETUP_H
#define ZADI_RENDER_TRIANGLE_SETUP_H

#include <cstdint>

#include "driver/records.h"
#include "driver/state.h"
#include "render/fixed_point.h"
#include "render/span_block.h"

enum class TriangleCase : int32_t {
  Split,     // T above both others: left edge T-N, right edge T-P
  TopLeft,   // N on T's row, left of it: left edge N-P, right edge T-P
  TopRight,  // P on T's row, right of it: left edge T-N, right edge P-N
};

struct TriangleShape {
  const VertexRecord* top;
  const VertexRecord* next;
  const VertexRecord* prev;
  int32_t topX, topY, nextX, nextY, prevX, prevY;  // integer parts
  int32_t h1;                                      // N.y - T.y
  int32_t h2;                                      // P.y - T.y
  TriangleCase kind;
  int32_t width;  // Split: RightXStep - LeftXStep (16.16, > 0); else the top row's width
};

// Orders and classifies the triangle and applies the winding test. On
// acceptance fills `shape` and the edge and row fields of spanBlock (LeftX,
// RightX, both x steps, RowAddress, RowPitch) and returns true. Inline, so
// that each rasteriser and handler keeps the shape in registers.
__attribute__((always_inline)) inline bool setupTriangleEdges(const VertexRecord* a,
                                                              const VertexRecord* b,
                                                              const VertexRecord* c,
                                                              TriangleShape* shape) {
  // Rotate so that the top vertex comes first; ties go to the first given
  // vertex, then to the third over the second.
  const VertexRecord* t;
  const VertexRecord* n;
  const VertexRecord* p;
  if (a->y <= b->y) {
    if (a->y <= c->y) {
      t = a, n = b, p = c;
    } else {
      t = c, n = a, p = b;
    }
  } else if (c->y > b->y) {
    t = b, n = c, p = a;
  } else {
    t = c, n = a, p = b;
  }

  TriangleShape& s = *shape;
  s.top = t;
  s.next = n;
  s.prev = p;
  s.topX = integerPart(t->x);
  s.topY = integerPart(t->y);
  s.nextX = integerPart(n->x);
  s.nextY = integerPart(n->y);
  s.prevX = integerPart(p->x);
  s.prevY = integerPart(p->y);
  s.h1 = s.nextY - s.topY;
  s.h2 = s.prevY - s.topY;

  SpanParameterBlock& block = spanBlock;
  if (s.h1 > 0 && s.h2 > 0) {
    const int32_t leftStep = edgeSlope(s.nextX - s.topX, s.h1);
    const int32_t rightStep = edgeSlope(s.prevX - s.topX, s.h2);
    const int32_t w = wrapSub(rightStep, leftStep);
    if (w <= 0) return false;
    s.kind = TriangleCase::Split;
    s.width = w;
    block.LeftX = block.RightX = shiftLeft(s.topX, 16);
    block.LeftXStep = leftStep;
    block.RightXStep = rightStep;
  } else if (s.h1 == 0) {
    const int32_t w = s.topX - s.nextX;
    const int32_t h = s.prevY - s.nextY;
    if (w <= 0 || h == 0) return false;
    s.kind = TriangleCase::TopLeft;
    s.width = w;
    block.LeftX = shiftLeft(s.nextX, 16);
    block.RightX = shiftLeft(s.topX, 16);
    block.LeftXStep = edgeSlope(s.prevX - s.nextX, h);
    block.RightXStep = edgeSlope(s.prevX - s.topX, h);
  } else {
    const int32_t w = s.prevX - s.topX;
    if (w <= 0) return false;
    s.kind = TriangleCase::TopRight;
    s.width = w;
    block.LeftX = shiftLeft(s.topX, 16);
    block.RightX = shiftLeft(s.prevX, 16);
    block.LeftXStep = edgeSlope(s.nextX - s.topX, s.h1);
    block.RightXStep = edgeSlope(s.nextX - s.prevX, s.h1);
  }
  block.RowAddress = driverState.currentRowTable[s.topY];
  block.RowPitch = driverState.currentPitch;
  return true;
}

// The ZBuffer row of the triangle's first row, for the Depth forms.
inline void setupDepthRows(const TriangleShape& shape) {
  const int32_t pitch = driverState.zBufferPitch;
  spanBlock.DepthRowAddress = reinterpret_cast<uint32_t*>(
      reinterpret_cast<uint8_t*>(driverState.zBuffer) + shape.topY * pitch);
  spanBlock.DepthRowPitch = pitch;
}

// Start value and steps of one quantity. The start is T's value (N's in the
// TopLeft case); `rowStep` runs along the left edge; `restartRowStep` along
// N-P, used when a Split triangle's left edge restarts at N.
struct QuantitySteps {
  int32_t start;
  int32_t rowStep;
  int32_t pixelStep;
  int32_t restartRowStep;
};

// How a quantity's differences and its per-pixel step across a Split
// triangle (from the two per-row steps dL, dR and W) are formed.
struct DepthRule {
  static int32_t difference(int32_t to, int32_t from) { return wrapSub(to, from); }
  static int32_t narrow(int32_t step) { return step; }
  // The >> 6 and << 10 keep the 32-bit intermediate from overflowing.
  static int32_t splitPixelStep(int32_t rowStepDifference, int32_t w) {
    if (rowStepDifference == 0) return 0;
    const int32_t w6 = w >> 6;
    if (w6 == 0) return rowStepDifference;
    return shiftLeft(rowStepDifference / w6, 10);
  }
};

// 8.8 light with ramp bits above it: 16-bit values, 16-bit signed steps.
struct LightRule {
  static int32_t difference(int32_t to, int32_t from) {
    return static_cast<int16_t>(static_cast<uint16_t>(wrapSub(to, from)));
  }
  static int32_t narrow(int32_t step) { return static_cast<int16_t>(static_cast<uint16_t>(step)); }
  static int32_t splitPixelStep(int32_t rowStepDifference, int32_t w) {
    const int32_t d = static_cast<int16_t>(static_cast<uint16_t>(rowStepDifference));
    if (d == 0) return 0;
    return narrow(shiftLeft(d, 16) / w);
  }
};

// 16.16 texture coordinates, 32-bit steps.
struct TextureRule {
  static int32_t difference(int32_t to, int32_t from) { return wrapSub(to, from); }
  static int32_t narrow(int32_t step) { return step; }
  static int32_t splitPixelStep(int32_t rowStepDifference, int32_t w) {
    if (rowStepDifference == 0) return 0;
    return FixedDividePositive(rowStepDifference, w);
  }
};

template <class Rule>
__attribute__((always_inline)) inline QuantitySteps quantitySteps(const TriangleShape& s,
                                                                  int32_t atTop, int32_t atNext,
                                                                  int32_t atPrev) {
  QuantitySteps q{};
  switch (s.kind) {
    case TriangleCase::Split: {
      q.start = atTop;
      q.rowStep = Rule::narrow(rowStep(Rule::difference(atNext, atTop), s.h1));
      const int32_t right = Rule::narrow(rowStep(Rule::difference(atPrev, atTop), s.h2));
      q.pixelStep = Rule::splitPixelStep(wrapSub(right, q.rowStep), s.width);
      if (s.h2 > s.h1) {
        q.restartRowStep = Rule::narrow(rowStep(Rule::difference(atPrev, atNext), s.h2 - s.h1));
      }
      break;
    }
    case TriangleCase::TopLeft:
      q.start = atNext;
      q.rowStep = Rule::narrow(rowStep(Rule::difference(atPrev, atNext), s.prevY - s.nextY));
      q.pixelStep = Rule::narrow(rowStep(Rule::difference(atTop, atNext), s.width));
      break;
    case TriangleCase::TopRight:
      q.start = atTop;
      q.rowStep = Rule::narrow(rowStep(Rule::difference(atNext, atTop), s.h1));
      q.pixelStep = Rule::narrow(rowStep(Rule::difference(atPrev, atTop), s.width));
      break;
  }
  return q;
}

// (u, v) in 16.16 texture widths packed for the linear spans: u in bits 0-14,
// v in bits 16-30, each 7 texel bits and 8 fraction bits. A negative step
// packs as its 15-bit two's complement, so add-and-mask (0x7FFF7FFF) steps
// and wraps both at 128 texels.
inline uint32_t packTexturePair(int32_t u, int32_t v) {
  return ((static_cast<uint32_t>(v) & 0xFFFEu) << 15) | ((static_cast<uint32_t>(u) & 0xFFFEu) >> 1);
}

// The depth of the Depth forms: the running depth at the left edge and its
// steps, from the vertices' z, and the ZBuffer row of the first row. The
// steps are returned for the restart of a Split triangle's left edge.
__attribute__((always_inline)) inline QuantitySteps setupDepth(const TriangleShape& s) {
  const QuantitySteps depth =
      quantitySteps<DepthRule>(s, static_cast<int32_t>(s.top->z), static_cast<int32_t>(s.next->z),
                               static_cast<int32_t>(s.prev->z));
  spanBlock.LeftDepth = static_cast<uint32_t>(depth.start);
  spanBlock.LeftDepthStep = depth.rowStep;
  spanBlock.DepthStep = depth.pixelStep;
  setupDepthRows(s);
  return depth;
}

// The packed texture coordinates of a linear textured triangle: u and v
// stepped as 16.16 values by TextureRule, then each value and step packed.
__attribute__((always_inline)) inline QuantitySteps packedTextureSteps(const TriangleShape& s) {
  const QuantitySteps u = quantitySteps<TextureRule>(s, s.top->u, s.next->u, s.prev->u);
  const QuantitySteps v = quantitySteps<TextureRule>(s, s.top->v, s.next->v, s.prev->v);
  auto packed = [](int32_t uValue, int32_t vValue) {
    return static_cast<int32_t>(packTexturePair(uValue, vValue));
  };
  QuantitySteps q{packed(u.start, v.start), packed(u.rowStep, v.rowStep),
                  packed(u.pixelStep, v.pixelStep), 0};
  // Only a Split triangle whose left edge restarts at N uses the restart step.
  if (s.kind == TriangleCase::Split && s.h2 > s.h1) {
    q.restartRowStep = packed(u.restartRowStep, v.restartRowStep);
  }
  return q;
}

// The light of a smooth-lit textured triangle: each vertex's light >> 8
// (8.8, the level in bits 8-12; no ramp bits, no reversal), stepped as the
// smooth rasterisers' light is.
inline QuantitySteps texturedLightSteps(const TriangleShape& s) {
  return quantitySteps<LightRule>(s, s.top->light >> 8, s.next->light >> 8, s.prev->light >> 8);
}

// Nothing to change when an edge restarts.
struct NoRestart {
  void operator()() const {}
};

// Draws the rows of an accepted triangle with one span routine: one call for
// a TopLeft or TopRight triangle, one or two for a Split one. Before the
// second call of a Split triangle whose left edge restarts at N,
// `restartLeft` replaces the left per-row steps of the quantities (their
// running values continue); `restartRight` runs when the right edge restarts
// at P instead, after the new right edge is in place. The span has one call
// site, so that it is drawn inline.
template <class SpanRoutine, class RestartLeft, class RestartRight = NoRestart>
inline void walkTriangleRows(const TriangleShape& s, SpanRoutine span, RestartLeft restartLeft,
                             RestartRight restartRight = {}) {
  SpanParameterBlock& block = spanBlock;
  int32_t rest = 0;  // rows of the second call
  if (s.kind != TriangleCase::Split) {
    block.RowCount = s.kind == TriangleCase::TopLeft ? s.prevY - s.nextY : s.h1;
  } else if (s.h2 > s.h1) {
    block.RowCount = s.h1;
    rest = s.h2 - s.h1;
  } else {
    block.RowCount = s.h2;
    rest = s.h1 - s.h2;
  }
  for (;;) {
    span(&block);
    if (rest == 0) return;
    if (s.h2 > s.h1) {
      block.LeftX = shiftLeft(s.nextX, 16);
      block.LeftXStep = edgeSlope(s.prevX - s.nextX, rest);
      restartLeft();
    } else {
      block.RightX = shiftLeft(s.prevX, 16);
      block.RightXStep = edgeSlope(s.nextX - s.prevX, rest);
      restartRight();
    }
    block.RowCount = rest;
    rest = 0;
  }
}

#endif
