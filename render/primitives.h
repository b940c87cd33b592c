// The drawing operations of the two primitive tables: (polygon, backFacing),
// returning 0. Each has a plain form and a Depth form that tests and writes
// the ZBuffer.
#ifndef ZADI_RENDER_PRIMITIVES_H
#define ZADI_RENDER_PRIMITIVES_H

#include "driver/records.h"

int32_t DrawPointsFlat(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPointsFlatDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPointsSmooth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPointsSmoothDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawOutlineFlat(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawOutlineFlatDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawOutlineSmooth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawOutlineSmoothDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolylineFlat(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolylineFlatDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolylineSmooth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolylineSmoothDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonFlat(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonFlatDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonSmooth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonSmoothDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonFlatScreenDoor(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonFlatScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonSmoothScreenDoor(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawPolygonSmoothScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedFlat(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedFlatDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedSmooth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedSmoothDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedFlatScreenDoor(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedFlatScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedSmoothScreenDoor(PolygonRecord* polygon, int32_t backFacing);
int32_t DrawTexturedSmoothScreenDoorDepth(PolygonRecord* polygon, int32_t backFacing);

#endif
