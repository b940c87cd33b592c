// The table the primitive installer writes into the DeviceRecord.
#include "render/primitive_ops.h"
#include "driver/codes.h"
#include "render/primitives.h"

const PrimitiveOperation PrimitiveOperations[kPrimitiveOperationCount] = {
    {kSlotDrawPointsFlat, "DrawPointsFlat", DrawPointsFlat, DrawPointsFlatDepth},
    {kSlotDrawPointsSmooth, "DrawPointsSmooth", DrawPointsSmooth, DrawPointsSmoothDepth},
    {kSlotDrawOutlineFlat, "DrawOutlineFlat", DrawOutlineFlat, DrawOutlineFlatDepth},
    {kSlotDrawOutlineSmooth, "DrawOutlineSmooth", DrawOutlineSmooth, DrawOutlineSmoothDepth},
    {kSlotDrawPolylineFlat, "DrawPolylineFlat", DrawPolylineFlat, DrawPolylineFlatDepth},
    {kSlotDrawPolylineSmooth, "DrawPolylineSmooth", DrawPolylineSmooth, DrawPolylineSmoothDepth},
    {kSlotDrawPolygonFlat, "DrawPolygonFlat", DrawPolygonFlat, DrawPolygonFlatDepth},
    {kSlotDrawPolygonSmooth, "DrawPolygonSmooth", DrawPolygonSmooth, DrawPolygonSmoothDepth},
    {kSlotDrawPolygonFlatScreenDoor, "DrawPolygonFlatScreenDoor", DrawPolygonFlatScreenDoor,
     DrawPolygonFlatScreenDoorDepth},
    {kSlotDrawPolygonSmoothScreenDoor, "DrawPolygonSmoothScreenDoor", DrawPolygonSmoothScreenDoor,
     DrawPolygonSmoothScreenDoorDepth},
    {kSlotDrawTexturedFlat, "DrawTexturedFlat", DrawTexturedFlat, DrawTexturedFlatDepth},
    {kSlotDrawTexturedSmooth, "DrawTexturedSmooth", DrawTexturedSmooth, DrawTexturedSmoothDepth},
    {kSlotDrawTexturedFlatScreenDoor, "DrawTexturedFlatScreenDoor", DrawTexturedFlatScreenDoor,
     DrawTexturedFlatScreenDoorDepth},
    {kSlotDrawTexturedSmoothScreenDoor, "DrawTexturedSmoothScreenDoor",
     DrawTexturedSmoothScreenDoor, DrawTexturedSmoothScreenDoorDepth},
};
