// Vertex transform and projection.
#ifndef ZADI_RENDER_TRANSFORM_H
#define ZADI_RENDER_TRANSFORM_H

#include "driver/records.h"

// Updates vertices in place; with low mode byte 2, outside ones keep old x, y, z.
void transformVertices(VertexRecord* vertices, int32_t count, const float* matrix, Raster* raster,
                       int32_t mode);

#endif
