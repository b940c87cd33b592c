// The TriangleHandlerTable: the textured triangle handlers, eight sub-tables
// of eight, chosen per polygon by sub-table (the operation) and by
// renderFlags & handlerMask (0 to 7):
//   0 flat-lit, 1 flat-lit Depth, 2 flat-lit screen-door, 3 its Depth form,
//   4 smooth-lit, 5 smooth-lit Depth, 6 smooth-lit screen-door, 7 its Depth form.
#ifndef ZADI_RENDER_TRIANGLE_HANDLERS_H
#define ZADI_RENDER_TRIANGLE_HANDLERS_H

#include "driver/records.h"

// (polygon, vertices A, B, C in winding order); draws the triangle or nothing.
using TriangleHandlerFn = void (*)(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                   VertexRecord* c);

struct TriangleHandlerEntry {
  TriangleHandlerFn handler;
  const char* name;  // the handler's name, for tests and debugging prints
};

constexpr int kTriangleHandlerCount = 64;
constexpr int kTriangleHandlerSubTableSize = 8;

enum TriangleHandlerSubTable : int32_t {
  kHandlersFlatLit = 0,
  kHandlersFlatLitDepth = 1,
  kHandlersFlatLitScreenDoor = 2,
  kHandlersFlatLitScreenDoorDepth = 3,
  kHandlersSmoothLit = 4,
  kHandlersSmoothLitDepth = 5,
  kHandlersSmoothLitScreenDoor = 6,
  kHandlersSmoothLitScreenDoorDepth = 7,
};

// The entry of a sub-table for a material's flags under the render target's
// mask (the mask turns perspective off for parallel cameras).
inline int32_t triangleHandlerIndex(int32_t subTable, uint8_t renderFlags, int32_t handlerMask) {
  return subTable * kTriangleHandlerSubTableSize + (renderFlags & handlerMask & 7);
}

extern const TriangleHandlerEntry TriangleHandlerTable[kTriangleHandlerCount];

// The name of entry `index` (0 to 63), or null outside the table.
const char* handlerName(int32_t index);

#endif
