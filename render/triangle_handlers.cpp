// The TriangleHandlerTable. Each entry holds the handler it is named after.
#include "render/triangle_handlers.h"

// The one include from render/ up into perspective/ (tests/include_rule.cmake
// allows it and no other): the chooser table names the perspective handlers
// beside the linear ones.
#include "perspective/persp_handlers.h"
#include "render/texture_handlers.h"

// Rows within a sub-table: renderFlags & handlerMask, bit 0 lit, bit 1
// perspective, bit 2 dithered sampling (opaque unlit and flat-lit only).
const TriangleHandlerEntry TriangleHandlerTable[kTriangleHandlerCount] = {
    // 0: flat-lit
    {TexLinearUnlit, "TexLinearUnlit"},
    {TexLinearFlatLit, "TexLinearFlatLit"},
    {TexPerspUnlit, "TexPerspUnlit"},
    {TexPerspFlatLit, "TexPerspFlatLit"},
    {TexLinearUnlitDithered, "TexLinearUnlitDithered"},
    {TexLinearFlatLitDithered, "TexLinearFlatLitDithered"},
    {TexPerspUnlitDithered, "TexPerspUnlitDithered"},
    {TexPerspFlatLitDithered, "TexPerspFlatLitDithered"},
    // 1: flat-lit, Depth
    {TexLinearUnlitDepth, "TexLinearUnlitDepth"},
    {TexLinearFlatLitDepth, "TexLinearFlatLitDepth"},
    {TexPerspUnlitDepth, "TexPerspUnlitDepth"},
    {TexPerspFlatLitDepth, "TexPerspFlatLitDepth"},
    {TexLinearUnlitDitheredDepth, "TexLinearUnlitDitheredDepth"},
    {TexLinearFlatLitDitheredDepth, "TexLinearFlatLitDitheredDepth"},
    {TexPerspUnlitDitheredDepth, "TexPerspUnlitDitheredDepth"},
    {TexPerspFlatLitDitheredDepth, "TexPerspFlatLitDitheredDepth"},
    // 2: flat-lit screen-door
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearFlatLitScreenDoor, "TexLinearFlatLitScreenDoor"},
    {TexPerspUnlitScreenDoor, "TexPerspUnlitScreenDoor"},
    {TexPerspFlatLitScreenDoor, "TexPerspFlatLitScreenDoor"},
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearFlatLitScreenDoor, "TexLinearFlatLitScreenDoor"},
    {TexPerspUnlitScreenDoor, "TexPerspUnlitScreenDoor"},
    {TexPerspFlatLitScreenDoor, "TexPerspFlatLitScreenDoor"},
    // 3: flat-lit screen-door, Depth
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearFlatLitScreenDoorDepth, "TexLinearFlatLitScreenDoorDepth"},
    {TexPerspUnlitScreenDoorDepth, "TexPerspUnlitScreenDoorDepth"},
    {TexPerspFlatLitScreenDoorDepth, "TexPerspFlatLitScreenDoorDepth"},
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearFlatLitScreenDoorDepth, "TexLinearFlatLitScreenDoorDepth"},
    {TexPerspUnlitScreenDoorDepth, "TexPerspUnlitScreenDoorDepth"},
    {TexPerspFlatLitScreenDoorDepth, "TexPerspFlatLitScreenDoorDepth"},
    // 4: smooth-lit
    {TexLinearUnlit, "TexLinearUnlit"},
    {TexLinearSmoothLit, "TexLinearSmoothLit"},
    {TexPerspUnlit, "TexPerspUnlit"},
    {TexPerspSmoothLit, "TexPerspSmoothLit"},
    {TexLinearUnlitDithered, "TexLinearUnlitDithered"},
    {TexLinearSmoothLit, "TexLinearSmoothLit"},
    {TexPerspUnlitDithered, "TexPerspUnlitDithered"},
    {TexPerspSmoothLit, "TexPerspSmoothLit"},
    // 5: smooth-lit, Depth
    {TexLinearUnlitDepth, "TexLinearUnlitDepth"},
    {TexLinearSmoothLitDepth, "TexLinearSmoothLitDepth"},
    {TexPerspUnlitDepth, "TexPerspUnlitDepth"},
    {TexPerspSmoothLitDepth, "TexPerspSmoothLitDepth"},
    {TexLinearUnlitDitheredDepth, "TexLinearUnlitDitheredDepth"},
    {TexLinearSmoothLitDepth, "TexLinearSmoothLitDepth"},
    {TexPerspUnlitDitheredDepth, "TexPerspUnlitDitheredDepth"},
    {TexPerspSmoothLitDepth, "TexPerspSmoothLitDepth"},
    // 6: smooth-lit screen-door
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearSmoothLitScreenDoor, "TexLinearSmoothLitScreenDoor"},
    {TexPerspUnlitScreenDoor, "TexPerspUnlitScreenDoor"},
    {TexPerspSmoothLitScreenDoor, "TexPerspSmoothLitScreenDoor"},
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearSmoothLitScreenDoor, "TexLinearSmoothLitScreenDoor"},
    {TexPerspUnlitScreenDoor, "TexPerspUnlitScreenDoor"},
    {TexPerspSmoothLitScreenDoor, "TexPerspSmoothLitScreenDoor"},
    // 7: smooth-lit screen-door, Depth
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearSmoothLitScreenDoorDepth, "TexLinearSmoothLitScreenDoorDepth"},
    {TexPerspUnlitScreenDoorDepth, "TexPerspUnlitScreenDoorDepth"},
    {TexPerspSmoothLitScreenDoorDepth, "TexPerspSmoothLitScreenDoorDepth"},
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearSmoothLitScreenDoorDepth, "TexLinearSmoothLitScreenDoorDepth"},
    {TexPerspUnlitScreenDoorDepth, "TexPerspUnlitScreenDoorDepth"},
    {TexPerspSmoothLitScreenDoorDepth, "TexPerspSmoothLitScreenDoorDepth"},
};

// Looks the name up by position in the whole table, so the index is the one triangleHandlerIndex
// forms, not a row within a sub-table. For sub-table 5, flags 7 and mask 5, the row is 7 & 5 & 7 =
// 5 and the index 5 * 8 + 5 = 45, which gives TexLinearSmoothLitDepth. Index 41 gives the same
// name, because smooth-lit and screen-door rows have no dithered variant and repeat their handler
// where bit 2 is set. A name therefore tells which handler runs, but cannot be turned back into
// one index.
const char* handlerName(int32_t index) {
  // The index is signed, so both ends need a test before the table is read: -1 and 64 give null, 0
  // and 63 are the first and last entries. triangleHandlerIndex masks the row to 0 to 7 but does
  // not limit the sub-table, so sub-table 8 with row 0 arrives here as 64. A caller that prints
  // the result has to handle null first.
  if (index < 0 || index >= kTriangleHandlerCount) return nullptr;
  // The pointer refers to a string literal held by the constant table, so it stays valid for the
  // whole run and must not be freed or written to. Repeated names are separate literals that may
  // or may not share an address, so compare them by content, not by pointer. The text is stored
  // beside the function pointer and not derived from it: an entry given another handler needs its
  // string changed too, or this returns the old name.
  return TriangleHandlerTable[index].name;
}
