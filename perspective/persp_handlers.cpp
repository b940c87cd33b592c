/*
 * Turns each perspective texture mode into one perspTriangle call, passing the polygon and its
 * three vertices through unchanged along with a set of extras and a span routine. The extras
 * select what the setup prepares beyond the edges, and the span routine draws from the block so
 * prepared, so both arguments have to belong to the same mode. Opaque modes use their constant as
 * it stands, while screen-door modes pass it through screenDoor first. Nothing is kept here
 * between calls.
 */
#include "perspective/persp_handlers.h"

#include "perspective/persp_families.h"
#include "perspective/persp_triangle.h"

namespace {

// What each handler prepares besides the edges.
constexpr PerspExtras kUnlit{};
// The flags are positional: the first is set for flat-lit modes, the second for smooth-lit ones,
// the third for Depth forms, the fourth where an opaque mode uses noise, and the fifth in none of
// these sets. Swapped values would still compile, so keep the order.
constexpr PerspExtras kFlatLit{true, false, false, false, false};
constexpr PerspExtras kUnlitDepth{false, false, true, false, false};
constexpr PerspExtras kFlatLitDepth{true, false, true, false, false};
// The fourth flag is set although the fetch is not jittered: smooth light adds the noise byte
// before it picks a shade page.
constexpr PerspExtras kSmoothLit{false, true, false, true, false};
constexpr PerspExtras kSmoothLitDepth{false, true, true, true, false};
constexpr PerspExtras kUnlitDithered{false, false, false, true, false};
constexpr PerspExtras kFlatLitDithered{true, false, false, true, false};
constexpr PerspExtras kUnlitDitheredDepth{false, false, true, true, false};
constexpr PerspExtras kFlatLitDitheredDepth{true, false, true, true, false};

// Screen-door handlers: their opaque counterpart's setup, the opacity and the
// dither seed.
constexpr PerspExtras screenDoor(PerspExtras opaque) {
  // The parameter is a copy, so the opaque constant keeps its values. Even an unlit mode needs the
  // seed here, because each pixel's noise byte is compared with the opacity.
  opaque.ditherSeed = true;
  opaque.screenDoor = true;
  return opaque;
}

}  // namespace

void TexPerspUnlit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kUnlit, PerspSpansUnlit);
}
void TexPerspFlatLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kFlatLit, PerspSpansFlatLit);
}
void TexPerspUnlitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kUnlitDepth, PerspSpansUnlitDepth);
}
void TexPerspFlatLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                          VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kFlatLitDepth, PerspSpansFlatLitDepth);
}
void TexPerspSmoothLit(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kSmoothLit, PerspSpansSmoothLit);
}
void TexPerspSmoothLitDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                            VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kSmoothLitDepth, PerspSpansSmoothLitDepth);
}
void TexPerspUnlitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                           VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kUnlitDithered, PerspSpansUnlitDithered);
}
void TexPerspFlatLitDithered(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kFlatLitDithered, PerspSpansFlatLitDithered);
}
void TexPerspUnlitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kUnlitDitheredDepth, PerspSpansUnlitDitheredDepth);
}
void TexPerspFlatLitDitheredDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c) {
  perspTriangle(polygon, a, b, c, kFlatLitDitheredDepth, PerspSpansFlatLitDitheredDepth);
}

void TexPerspUnlitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                             VertexRecord* c) {
  perspTriangle(polygon, a, b, c, screenDoor(kUnlit), PerspScreenDoorSpansUnlit);
}
void TexPerspUnlitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                  VertexRecord* c) {
  perspTriangle(polygon, a, b, c, screenDoor(kUnlitDepth), PerspScreenDoorSpansUnlitDepth);
}
void TexPerspFlatLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                               VertexRecord* c) {
  perspTriangle(polygon, a, b, c, screenDoor(kFlatLit), PerspScreenDoorSpansFlatLit);
}
void TexPerspFlatLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                    VertexRecord* c) {
  perspTriangle(polygon, a, b, c, screenDoor(kFlatLitDepth), PerspScreenDoorSpansFlatLitDepth);
}
// One noise byte does two jobs in these spans: it decides whether the pixel passes and is added to
// its light. With an opacity of 64 only bytes 0 to 63 draw, so the light of a drawn pixel is
// raised by 63 at most.
void TexPerspSmoothLitScreenDoor(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                 VertexRecord* c) {
  perspTriangle(polygon, a, b, c, screenDoor(kSmoothLit), PerspScreenDoorSpansSmoothLit);
}
void TexPerspSmoothLitScreenDoorDepth(PolygonRecord* polygon, VertexRecord* a, VertexRecord* b,
                                      VertexRecord* c) {
  perspTriangle(polygon, a, b, c, screenDoor(kSmoothLitDepth), PerspScreenDoorSpansSmoothLitDepth);
}
