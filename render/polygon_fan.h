// A polygon of n vertices as the fan (P0, Pi, Pi+1) for i = n-2 down to 1,
// last triangle first, walked with a pointer stepping down the vertex list.
// A back-facing polygon has the two outer vertices of every triangle
// exchanged, which mirrors its winding so that it passes the winding test.
#ifndef ZADI_RENDER_POLYGON_FAN_H
#define ZADI_RENDER_POLYGON_FAN_H

#include "driver/records.h"

template <class Triangle>
void drawFan(PolygonRecord* polygon, int32_t backFacing, Triangle triangle) {
  if (polygon->vertexCount < 3) return;  // no triangle, and no list to read
  VertexRecord** const vertices = polygonVertices(polygon);
  VertexRecord* const first = vertices[0];
  // One call site, so that the triangle routine is drawn inline.
  for (VertexRecord** outer = vertices + polygon->vertexCount - 2; outer > vertices; --outer) {
    VertexRecord* b = outer[0];
    VertexRecord* c = outer[1];
    if (backFacing) {
      VertexRecord* const t = b;
      b = c;
      c = t;
    }
    triangle(polygon, first, b, c);
  }
}

#endif
