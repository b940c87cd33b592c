// The untextured fan rasterisers: one triangle of a polygon fan each, with
// the triangle-handler signature (polygon, vertices A, B, C in winding order).
#ifndef ZADI_RENDER_RASTERISE_H
#define ZADI_RENDER_RASTERISE_H

#include "driver/records.h"

void RasteriseFlat(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void RasteriseFlatDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void RasteriseFlatScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c);
void RasteriseFlatScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c);
void RasteriseSmooth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void RasteriseSmoothDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                          VertexRecord* c);
void RasteriseSmoothScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                               VertexRecord* c);
void RasteriseSmoothScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                    VertexRecord* c);

#endif
