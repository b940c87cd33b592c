// Meshes made in code: boxes, spheres, grids and a few others.
#ifndef ZADI_HOST_LIB_SHAPES_H
#define ZADI_HOST_LIB_SHAPES_H

#include "host/lib/mesh.h"

namespace zhost {

// An axis-aligned box centred on the origin, faces wound outward, each face
// with texture coordinates 0 to 1.
void addBox(Mesh& mesh, Vec3 half, uint32_t material);
// A sphere of `stacks` x `slices` quads (triangles at the poles).
void addSphere(Mesh& mesh, float radius, int stacks, int slices, uint32_t material);
// A grid of columns x rows quads in the x-z plane from `low` to `high`,
// facing up (+y), texture coordinates `repeat` times across.
void addGrid(Mesh& mesh, Vec3 low, Vec3 high, int columns, int rows, float repeat,
             uint32_t material);
// A helix of `points` corners as one polyline face: `turns` turns of
// `radius` about the y axis, rising from y = `bottom` by `height`; normals
// point away from the axis.
void addHelix(Mesh& mesh, float radius, float bottom, float height, float turns, int points,
              uint32_t material);
// An octahedron with tips `radius` from the origin (1.3 x taller).
void addOctahedron(Mesh& mesh, float radius, uint32_t material);

}  // namespace zhost

#endif
