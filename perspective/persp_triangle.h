// The setup that every perspective triangle handler shares: the triangle
// setup of the linear handlers (vertex order, edges, winding test, rows),
// plus reciprocal depths, the drawing direction and the perspective edges.
//
// q, a normalised reciprocal depth: unsigned 32-bit, proportional to
// 1 / cameraDepth with a scale common to the triangle's three vertices; the
// largest lies in [0x40000000, 0x7FFFFF80] and none is below 0x10000, so
// q >> 16 divides from 1 to 32767.
// UQ, VQ: signed 32-bit, (u >> Shift) * (q >> 16), Shift (1 to 9) chosen per
// edge so that u >> Shift < 2^15; the row loop divides them by q >> 16.
//
// Every span starts on the starting edge, the left edge or, when
// DrawRightToLeft is 1, the right one: light (8.8 in LeftParam, ParamStep)
// and depth (LeftDepth, DepthStep) run along it, and their per-pixel steps
// point in the drawing direction.
#ifndef ZADI_PERSPECTIVE_PERSP_TRIANGLE_H
#define ZADI_PERSPECTIVE_PERSP_TRIANGLE_H

#include <cstdint>

#include "driver/records.h"
#include "render/span_block.h"

// BitLengthTable[i]: the number of significant bits of i.
extern const uint8_t BitLengthTable[256];

struct ReciprocalDepths {
  uint32_t top, next, prev;
};

// q of T, N, P from the pairwise products of their depths (no division):
// each vertex's q comes from the product of the other two depths.
ReciprocalDepths reciprocalDepths(float topDepth, float nextDepth, float prevDepth);

// 1 when d2 * e1 - e2 * d1 >= 0 with d1 = b.y - a.y, e1 = b.z - a.z,
// d2 = c.y - b.y, e2 = c.z - b.z (whole 16.16 y, 32-bit z); else 0. For an
// accepted triangle 0 means that z grows (nearer) towards the right.
int32_t DepthOrientation(const VertexRecord* a, const VertexRecord* b, const VertexRecord* c);

enum class EdgeSide { Left, Right };

// The q, UQ, VQ fields of one edge from F (with its q) to G over `rows` rows.
void EdgeSetup(EdgeSide side, const VertexRecord* from, uint32_t qFrom, const VertexRecord* to,
               uint32_t qTo, int32_t rows);

// What a handler prepares besides the edges.
struct PerspExtras {
  bool flatLight;    // ShadeRow = the TextureShadeTable page of the polygon's light
  bool smoothLight;  // per-vertex light in LeftParam, ShadeRow = TextureShadeTable
  bool depth;        // LeftDepth, its steps and the ZBuffer rows
  bool ditherSeed;   // DitherRowSeed from the top row
  bool screenDoor;   // Opacity as well
};

using SpanFamilyEntry = void (*)(SpanParameterBlock* block);

// The whole handler procedure: sets spanBlock up for the triangle (A, B, C in
// winding order) and calls `family` once per half. Draws nothing for a
// degenerate or wrongly wound triangle.
void perspTriangle(const PolygonRecord* polygon, const VertexRecord* a, const VertexRecord* b,
                   const VertexRecord* c, PerspExtras extras, SpanFamilyEntry family);

#endif
