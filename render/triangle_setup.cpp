/*
 * Turns three vertices into a classified shape and loads the shared spanBlock with the state of
 * the first row. The edge setup comes first, because the depth setup takes its row from the
 * shape's topY. A rejected triangle leaves spanBlock untouched, but its shape is only partly
 * filled: kind and width are not set.
 */
#include "render/triangle_setup.h"

#include "driver/state.h"

bool setupTriangleEdges(const VertexRecord* a, const VertexRecord* b, const VertexRecord* c,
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
    // With T at (10, 0), N at (6, 4) and P at (14, 4) the slopes are -1.0 and +1.0, so w is 2.0,
    // the growth in width per row. Swapping N and P makes it negative.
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
    // The height test also keeps h, the divisor of both slopes below, from being zero.
    if (w <= 0 || h == 0) return false;
    s.kind = TriangleCase::TopLeft;
    s.width = w;
    block.LeftX = shiftLeft(s.nextX, 16);
    block.RightX = shiftLeft(s.topX, 16);
    block.LeftXStep = edgeSlope(s.prevX - s.nextX, h);
    block.RightXStep = edgeSlope(s.prevX - s.topX, h);
  } else {
    // Here P shares T's row and h1 is above zero, so only the width needs testing.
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

void setupDepthRows(const TriangleShape& shape) {
  const int32_t pitch = driverState.zBufferPitch;
  // The pitch counts bytes, so the offset is added to a byte pointer before the cast back to
  // 32-bit depths.
  spanBlock.DepthRowAddress = reinterpret_cast<uint32_t*>(
      reinterpret_cast<uint8_t*>(driverState.zBuffer) + shape.topY * pitch);
  spanBlock.DepthRowPitch = pitch;
}
