// The TriangleHandlerTable. Each entry names the handler that belongs there;
// entries whose handler is not built yet call TexturedHandlerPending.
#include "render/triangle_handlers.h"

#include "render/texture_handlers.h"

void TexturedHandlerPending(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*) {}

namespace {
constexpr TriangleHandlerFn kPending = TexturedHandlerPending;
}  // namespace

// Rows within a sub-table: renderFlags & handlerMask, bit 0 lit, bit 1
// perspective, bit 2 dithered sampling (opaque unlit and flat-lit only).
const TriangleHandlerEntry TriangleHandlerTable[kTriangleHandlerCount] = {
    // 0: flat-lit
    {TexLinearUnlit, "TexLinearUnlit"},
    {TexLinearFlatLit, "TexLinearFlatLit"},
    {kPending, "TexPerspUnlit"},
    {kPending, "TexPerspFlatLit"},
    {TexLinearUnlitDithered, "TexLinearUnlitDithered"},
    {TexLinearFlatLitDithered, "TexLinearFlatLitDithered"},
    {kPending, "TexPerspUnlitDithered"},
    {kPending, "TexPerspFlatLitDithered"},
    // 1: flat-lit, Depth
    {TexLinearUnlitDepth, "TexLinearUnlitDepth"},
    {TexLinearFlatLitDepth, "TexLinearFlatLitDepth"},
    {kPending, "TexPerspUnlitDepth"},
    {kPending, "TexPerspFlatLitDepth"},
    {TexLinearUnlitDitheredDepth, "TexLinearUnlitDitheredDepth"},
    {TexLinearFlatLitDitheredDepth, "TexLinearFlatLitDitheredDepth"},
    {kPending, "TexPerspUnlitDitheredDepth"},
    {kPending, "TexPerspFlatLitDitheredDepth"},
    // 2: flat-lit screen-door
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearFlatLitScreenDoor, "TexLinearFlatLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspFlatLitScreenDoor"},
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearFlatLitScreenDoor, "TexLinearFlatLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspFlatLitScreenDoor"},
    // 3: flat-lit screen-door, Depth
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearFlatLitScreenDoorDepth, "TexLinearFlatLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspFlatLitScreenDoorDepth"},
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearFlatLitScreenDoorDepth, "TexLinearFlatLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspFlatLitScreenDoorDepth"},
    // 4: smooth-lit
    {TexLinearUnlit, "TexLinearUnlit"},
    {TexLinearSmoothLit, "TexLinearSmoothLit"},
    {kPending, "TexPerspUnlit"},
    {kPending, "TexPerspSmoothLit"},
    {TexLinearUnlitDithered, "TexLinearUnlitDithered"},
    {TexLinearSmoothLit, "TexLinearSmoothLit"},
    {kPending, "TexPerspUnlitDithered"},
    {kPending, "TexPerspSmoothLit"},
    // 5: smooth-lit, Depth
    {TexLinearUnlitDepth, "TexLinearUnlitDepth"},
    {TexLinearSmoothLitDepth, "TexLinearSmoothLitDepth"},
    {kPending, "TexPerspUnlitDepth"},
    {kPending, "TexPerspSmoothLitDepth"},
    {TexLinearUnlitDitheredDepth, "TexLinearUnlitDitheredDepth"},
    {TexLinearSmoothLitDepth, "TexLinearSmoothLitDepth"},
    {kPending, "TexPerspUnlitDitheredDepth"},
    {kPending, "TexPerspSmoothLitDepth"},
    // 6: smooth-lit screen-door
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearSmoothLitScreenDoor, "TexLinearSmoothLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspSmoothLitScreenDoor"},
    {TexLinearUnlitScreenDoor, "TexLinearUnlitScreenDoor"},
    {TexLinearSmoothLitScreenDoor, "TexLinearSmoothLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspSmoothLitScreenDoor"},
    // 7: smooth-lit screen-door, Depth
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearSmoothLitScreenDoorDepth, "TexLinearSmoothLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspSmoothLitScreenDoorDepth"},
    {TexLinearUnlitScreenDoorDepth, "TexLinearUnlitScreenDoorDepth"},
    {TexLinearSmoothLitScreenDoorDepth, "TexLinearSmoothLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspSmoothLitScreenDoorDepth"},
};

const char* handlerName(int32_t index) {
  if (index < 0 || index >= kTriangleHandlerCount) return nullptr;
  return TriangleHandlerTable[index].name;
}
