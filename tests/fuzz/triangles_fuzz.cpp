// Fuzzes the polygon operations of both primitive tables: the untextured fan
// rasterisers and, through the TriangleHandlerTable, every triangle handler,
// with polygons of 3 to 8 vertices inside the raster. Nothing may be written
// outside the raster or its part of the ZBuffer.
#include <cstddef>
#include <cstdint>

#include "driver/codes.h"
#include "tests/fuzz/guarded_target.h"

namespace {
const int kPolygonSlots[] = {
    kSlotDrawPolygonFlat,
    kSlotDrawPolygonSmooth,
    kSlotDrawPolygonFlatScreenDoor,
    kSlotDrawPolygonSmoothScreenDoor,
    kSlotDrawTexturedFlat,
    kSlotDrawTexturedSmooth,
    kSlotDrawTexturedFlatScreenDoor,
    kSlotDrawTexturedSmoothScreenDoor,
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  guarded_target::drawPrimitives(data, size, {kPolygonSlots, 8, 3, "a polygon operation"});
  return 0;
}
