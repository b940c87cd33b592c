// The sixteen linear texture handlers of the TriangleHandlerTable: texture
// coordinates interpolated linearly across the screen, unlit, flat-lit or
// smooth-lit, nearest or dithered sampling, screen-door, and their Depth
// forms. Each has the triangle-handler signature (polygon, vertices A, B, C
// in winding order) and draws the triangle or nothing.
#ifndef ZADI_RENDER_TEXTURE_HANDLERS_H
#define ZADI_RENDER_TEXTURE_HANDLERS_H

#include "driver/records.h"

void TexLinearUnlit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexLinearUnlitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexLinearFlatLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexLinearFlatLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                           VertexRecord* c);
void TexLinearSmoothLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexLinearSmoothLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c);
void TexLinearUnlitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                            VertexRecord* c);
void TexLinearUnlitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                 VertexRecord* c);
void TexLinearFlatLitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                              VertexRecord* c);
void TexLinearFlatLitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                   VertexRecord* c);
void TexLinearUnlitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                              VertexRecord* c);
void TexLinearUnlitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                   VertexRecord* c);
void TexLinearFlatLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                VertexRecord* c);
void TexLinearFlatLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                     VertexRecord* c);
void TexLinearSmoothLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c);
void TexLinearSmoothLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                       VertexRecord* c);

#endif
