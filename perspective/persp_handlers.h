// The perspective triangle handlers of the TriangleHandlerTable: ten opaque
// ones and the three screen-door ones with their Depth forms. Each is the
// shared perspective setup with its extras and its span family.
#ifndef ZADI_PERSPECTIVE_PERSP_HANDLERS_H
#define ZADI_PERSPECTIVE_PERSP_HANDLERS_H

#include "driver/records.h"

void TexPerspUnlit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexPerspFlatLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexPerspUnlitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexPerspFlatLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                          VertexRecord* c);
// The noise byte decides between neighbouring shade pages: a light of 0x0580 plus noise 0x10 gives
// page 5, plus noise 0x90 gives page 6.
void TexPerspSmoothLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void TexPerspSmoothLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                            VertexRecord* c);
// Here the noise moves the texel fetch instead of the light. A texel is 512 units wide when the
// byte is added, so the shift stays under half a texel: a coordinate of 500 reads texel 0, but
// with 20 added it reads texel 1.
void TexPerspUnlitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                           VertexRecord* c);
void TexPerspFlatLitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c);
void TexPerspUnlitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                VertexRecord* c);
void TexPerspFlatLitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c);

// Opacity works as a count of passing noise values: 0 draws nothing, and 128 lets bytes 0 to 127
// through.
void TexPerspUnlitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c);
// At equal depth this form leaves the pixel alone, where the opaque Depth form draws over it. A
// pixel rejected by the opacity leaves the depth buffer unchanged too.
void TexPerspUnlitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c);
void TexPerspFlatLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                               VertexRecord* c);
void TexPerspFlatLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                    VertexRecord* c);
void TexPerspSmoothLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                 VertexRecord* c);
void TexPerspSmoothLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                      VertexRecord* c);

#endif
