// The table the primitive installer writes into the DeviceRecord.
#include "render/primitive_ops.h"
#include "render/primitives.h"

const PrimitiveOperation PrimitiveOperations[kPrimitiveOperationCount] = {
    {0, "DrawPointsFlat", DrawPointsFlat, DrawPointsFlatDepth},
    {1, "DrawPointsSmooth", DrawPointsSmooth, DrawPointsSmoothDepth},
    {4, "DrawOutlineFlat", DrawOutlineFlat, DrawOutlineFlatDepth},
    {5, "DrawOutlineSmooth", DrawOutlineSmooth, DrawOutlineSmoothDepth},
    {8, "DrawPolylineFlat", DrawPolylineFlat, DrawPolylineFlatDepth},
    {9, "DrawPolylineSmooth", DrawPolylineSmooth, DrawPolylineSmoothDepth},
    {12, "DrawPolygonFlat", DrawPolygonFlat, DrawPolygonFlatDepth},
    {13, "DrawPolygonSmooth", DrawPolygonSmooth, DrawPolygonSmoothDepth},
    {14, "DrawPolygonFlatScreenDoor", DrawPolygonFlatScreenDoor, DrawPolygonFlatScreenDoorDepth},
    {15, "DrawPolygonSmoothScreenDoor", DrawPolygonSmoothScreenDoor, DrawPolygonSmoothScreenDoorDepth},
    {20, "DrawTexturedFlat", DrawTexturedFlat, DrawTexturedFlatDepth},
    {21, "DrawTexturedSmooth", DrawTexturedSmooth, DrawTexturedSmoothDepth},
    {22, "DrawTexturedFlatScreenDoor", DrawTexturedFlatScreenDoor, DrawTexturedFlatScreenDoorDepth},
    {23, "DrawTexturedSmoothScreenDoor", DrawTexturedSmoothScreenDoor, DrawTexturedSmoothScreenDoorDepth},
};
