// Clipping in the driver's camera space and the winding test on screen.
#ifndef ZADI_HOST_LIB_CLIP_H
#define ZADI_HOST_LIB_CLIP_H

#include <cstdint>
#include <vector>

#include "driver/records.h"

namespace zhost {

// A polygon corner in camera space with what is interpolated along an edge.
struct ClipVertex {
  float x, y, z;
  float light;  // 16.16 as a float
  float u, v;   // 16.16 as floats
};

struct ViewVolume {
  bool parallel = false;  // 0 <= X, Y <= 1 instead of 0 <= X, Y <= Z
  float nearZ = 0.5f;
  float farZ = 200.0f;
};

// Sutherland-Hodgman against the six planes of the volume. The polygon is
// replaced by the part inside (fewer than 3 corners: nothing is inside).
// New corners lie exactly on their plane, and every corner is clamped into
// the volume so that rounding never projects one off the raster. Corners
// must be finite; a cut that comes out not finite leaves nothing.
void clipPolygon(std::vector<ClipVertex>& polygon, const ViewVolume& volume,
                 std::vector<ClipVertex>& scratch);

enum class Facing { Front, Back, Degenerate };

// Which side of a polygon the camera sees, from its corners in camera space
// (cameraX, cameraY, cameraDepth as transformVertices leaves them). Front
// is the winding the driver draws: counter-clockwise on the screen. Decided
// before clipping, so a polygon keeps its side when it is cut.
Facing cameraFacing(VertexRecord* const* vertices, int count, bool parallel);

// The winding the driver's rasterisers see: of the integer screen corners
// (x >> 16, y >> 16) of projected vertices. Degenerate when their area is 0.
Facing screenFacing(VertexRecord* const* vertices, int count);

}  // namespace zhost

#endif
