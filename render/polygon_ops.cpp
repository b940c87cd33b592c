// Polygon operations: untextured fans go to their rasteriser, textured ones
// to the handler their material chooses.
#include "driver/state.h"
#include "render/polygon_fan.h"
#include "render/primitives.h"
#include "render/rasterise.h"
#include "render/triangle_handlers.h"

namespace {

// Turns one polygon into triangles and hands each to a routine picked once for the whole polygon.
// The public operations only name their variant: an untextured one passes a rasteriser to
// drawUntextured, a textured one passes a sub-table to drawTextured, and both helpers end in
// drawFan. A polygon of 5 vertices thus yields (P0,P3,P4), (P0,P2,P3) and (P0,P1,P2), while one
// with fewer than 3 yields no triangle and still returns 0.
int32_t drawUntextured(PolygonRecord* polygon, int32_t backFacing, TriangleHandlerFn rasterise) {
  drawFan(polygon, backFacing, rasterise);
  return 0;
}

// One handler per polygon, by the material's flags under the render
// target's mask (the mask turns perspective off for parallel cameras).
int32_t drawTextured(PolygonRecord* polygon, int32_t backFacing, int32_t subTable) {
  // Material and handler mask are read before drawFan tests the vertex count, so polygon->material
  // must point to a record even when the polygon has fewer than 3 vertices. The handler is fetched
  // once, so a change to handlerMask counts from the next polygon, not within a fan.
  const TriangleHandlerFn handler =
      TriangleHandlerTable[triangleHandlerIndex(subTable, polygon->material->renderFlags,
                                                driverState.handlerMask)]
          .handler;
  drawFan(polygon, backFacing, handler);
  return 0;
}

}  // namespace

int32_t DrawPolygonFlat(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseFlat);
}
int32_t DrawPolygonFlatDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseFlatDepth);
}
// The light comes from the vertices here, not from polygon->light, so exchanging the outer
// vertices of a back-facing triangle moves their light along with them.
int32_t DrawPolygonSmooth(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseSmooth);
}
int32_t DrawPolygonSmoothDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseSmoothDepth);
}
int32_t DrawPolygonFlatScreenDoor(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseFlatScreenDoor);
}
int32_t DrawPolygonFlatScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseFlatScreenDoorDepth);
}
int32_t DrawPolygonSmoothScreenDoor(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseSmoothScreenDoor);
}
int32_t DrawPolygonSmoothScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawUntextured(polygon, backFacing, RasteriseSmoothScreenDoorDepth);
}

// The sub-table constant is all that separates the eight textured operations; the material's flags
// then choose the handler within it.
int32_t DrawTexturedFlat(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersFlatLit);
}
int32_t DrawTexturedFlatDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersFlatLitDepth);
}
int32_t DrawTexturedSmooth(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersSmoothLit);
}
int32_t DrawTexturedSmoothDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersSmoothLitDepth);
}
int32_t DrawTexturedFlatScreenDoor(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersFlatLitScreenDoor);
}
int32_t DrawTexturedFlatScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersFlatLitScreenDoorDepth);
}
int32_t DrawTexturedSmoothScreenDoor(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersSmoothLitScreenDoor);
}
int32_t DrawTexturedSmoothScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing) {
  return drawTextured(polygon, backFacing, kHandlersSmoothLitScreenDoorDepth);
}
