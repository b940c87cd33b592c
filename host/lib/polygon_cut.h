// Polygons that are not convex cut into triangles: the driver draws a
// polygon as a fan from its first corner, which covers a convex one only.
#ifndef ZADI_HOST_LIB_POLYGON_CUT_H
#define ZADI_HOST_LIB_POLYGON_CUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/lib/maths.h"

namespace zhost {

// Polygons of more corners are drawn as they stand: cutting takes time
// growing with the cube of the corners.
constexpr size_t kMostCutCorners = 64;

// When the polygon of `count` corners (indices into `positions`) is not
// convex, its triangles (three indices each, wound as the polygon) are
// appended to `triangles` and the result is true. false, with nothing
// appended, for a convex polygon and for one too large or too degenerate
// to cut (no plane, corners not numbers), which are drawn whole.
bool cutPolygon(const std::vector<Vec3>& positions, const uint32_t* corners, size_t count,
                std::vector<uint32_t>* triangles);

}  // namespace zhost

#endif
