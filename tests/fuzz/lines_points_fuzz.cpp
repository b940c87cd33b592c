// Fuzzes points, closed outlines and open polylines, flat and smooth, of both
// primitive tables, with 1 to 8 vertices inside the raster (end points on the
// far edges included). Nothing may be written outside the raster or its part
// of the ZBuffer.
#include <cstddef>
#include <cstdint>

#include "driver/codes.h"
#include "tests/fuzz/guarded_target.h"

namespace {
const int kLineSlots[] = {
    kSlotDrawPointsFlat,    kSlotDrawPointsSmooth, kSlotDrawOutlineFlat,
    kSlotDrawOutlineSmooth, kSlotDrawPolylineFlat, kSlotDrawPolylineSmooth,
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  guarded_target::drawPrimitives(data, size, {kLineSlots, 6, 1, "a point or line operation"});
  return 0;
}
