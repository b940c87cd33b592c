// The TriangleHandlerTable. Each entry names the handler that belongs there;
// entries whose handler is not built yet call TexturedHandlerPending.
#include "render/triangle_handlers.h"

void TexturedHandlerPending(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*) {}

namespace {
constexpr TriangleHandlerFn kPending = TexturedHandlerPending;
}  // namespace

// Rows within a sub-table: renderFlags & handlerMask, bit 0 lit, bit 1
// perspective, bit 2 dithered sampling (opaque unlit and flat-lit only).
const TriangleHandlerEntry TriangleHandlerTable[kTriangleHandlerCount] = {
    // 0: flat-lit
    {kPending, "TexLinearUnlit"},
    {kPending, "TexLinearFlatLit"},
    {kPending, "TexPerspUnlit"},
    {kPending, "TexPerspFlatLit"},
    {kPending, "TexLinearUnlitDithered"},
    {kPending, "TexLinearFlatLitDithered"},
    {kPending, "TexPerspUnlitDithered"},
    {kPending, "TexPerspFlatLitDithered"},
    // 1: flat-lit, Depth
    {kPending, "TexLinearUnlitDepth"},
    {kPending, "TexLinearFlatLitDepth"},
    {kPending, "TexPerspUnlitDepth"},
    {kPending, "TexPerspFlatLitDepth"},
    {kPending, "TexLinearUnlitDitheredDepth"},
    {kPending, "TexLinearFlatLitDitheredDepth"},
    {kPending, "TexPerspUnlitDitheredDepth"},
    {kPending, "TexPerspFlatLitDitheredDepth"},
    // 2: flat-lit screen-door
    {kPending, "TexLinearUnlitScreenDoor"},
    {kPending, "TexLinearFlatLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspFlatLitScreenDoor"},
    {kPending, "TexLinearUnlitScreenDoor"},
    {kPending, "TexLinearFlatLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspFlatLitScreenDoor"},
    // 3: flat-lit screen-door, Depth
    {kPending, "TexLinearUnlitScreenDoorDepth"},
    {kPending, "TexLinearFlatLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspFlatLitScreenDoorDepth"},
    {kPending, "TexLinearUnlitScreenDoorDepth"},
    {kPending, "TexLinearFlatLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspFlatLitScreenDoorDepth"},
    // 4: smooth-lit
    {kPending, "TexLinearUnlit"},
    {kPending, "TexLinearSmoothLit"},
    {kPending, "TexPerspUnlit"},
    {kPending, "TexPerspSmoothLit"},
    {kPending, "TexLinearUnlitDithered"},
    {kPending, "TexLinearSmoothLit"},
    {kPending, "TexPerspUnlitDithered"},
    {kPending, "TexPerspSmoothLit"},
    // 5: smooth-lit, Depth
    {kPending, "TexLinearUnlitDepth"},
    {kPending, "TexLinearSmoothLitDepth"},
    {kPending, "TexPerspUnlitDepth"},
    {kPending, "TexPerspSmoothLitDepth"},
    {kPending, "TexLinearUnlitDitheredDepth"},
    {kPending, "TexLinearSmoothLitDepth"},
    {kPending, "TexPerspUnlitDitheredDepth"},
    {kPending, "TexPerspSmoothLitDepth"},
    // 6: smooth-lit screen-door
    {kPending, "TexLinearUnlitScreenDoor"},
    {kPending, "TexLinearSmoothLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspSmoothLitScreenDoor"},
    {kPending, "TexLinearUnlitScreenDoor"},
    {kPending, "TexLinearSmoothLitScreenDoor"},
    {kPending, "TexPerspUnlitScreenDoor"},
    {kPending, "TexPerspSmoothLitScreenDoor"},
    // 7: smooth-lit screen-door, Depth
    {kPending, "TexLinearUnlitScreenDoorDepth"},
    {kPending, "TexLinearSmoothLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspSmoothLitScreenDoorDepth"},
    {kPending, "TexLinearUnlitScreenDoorDepth"},
    {kPending, "TexLinearSmoothLitScreenDoorDepth"},
    {kPending, "TexPerspUnlitScreenDoorDepth"},
    {kPending, "TexPerspSmoothLitScreenDoorDepth"},
};

const char* handlerName(int32_t index) {
  if (index < 0 || index >= kTriangleHandlerCount) return nullptr;
  return TriangleHandlerTable[index].name;
}
