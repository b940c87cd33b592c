// Placeholders for transform and drawing until they are built.
#include "render/primitives.h"
#include "render/transform.h"

// Gives the transform and the primitive table definitions that do no work, so vertices and Raster
// stay as the caller left them. render/primitives.cpp defines the same table, so a program can
// link only one of the two.
void transformVertices(VertexRecord*, int32_t, const float*, Raster*, int32_t) {}

namespace {
int32_t drawNothing(PolygonRecord*, int32_t) { return 0; }
}  // namespace

// Plain and depth columns hold the same function, so either choice draws nothing and returns 0.
// The slot numbers have gaps, such as 2 and 3.
const PrimitiveOperation PrimitiveOperations[kPrimitiveOperationCount] = {
    {0, "DrawPointsFlat", drawNothing, drawNothing},
    {1, "DrawPointsSmooth", drawNothing, drawNothing},
    {4, "DrawOutlineFlat", drawNothing, drawNothing},
    {5, "DrawOutlineSmooth", drawNothing, drawNothing},
    {8, "DrawPolylineFlat", drawNothing, drawNothing},
    {9, "DrawPolylineSmooth", drawNothing, drawNothing},
    {12, "DrawPolygonFlat", drawNothing, drawNothing},
    {13, "DrawPolygonSmooth", drawNothing, drawNothing},
    {14, "DrawPolygonFlatScreenDoor", drawNothing, drawNothing},
    {15, "DrawPolygonSmoothScreenDoor", drawNothing, drawNothing},
    {20, "DrawTexturedFlat", drawNothing, drawNothing},
    {21, "DrawTexturedSmooth", drawNothing, drawNothing},
    {22, "DrawTexturedFlatScreenDoor", drawNothing, drawNothing},
    {23, "DrawTexturedSmoothScreenDoor", drawNothing, drawNothing},
};
