// Vertices joined where they are the same, faces that collapse removed,
// positions welded and smooth normals: what a model's meshes need before
// they are drawn, in time linear in their size (hash tables on the bits of
// the attributes, so that values that are not numbers join only with
// themselves).
#ifndef ZADI_HOST_LIB_MESH_JOIN_H
#define ZADI_HOST_LIB_MESH_JOIN_H

#include "host/lib/mesh.h"

namespace zhost {

// Fills mesh.samePosition.
void weldPositions(Mesh& mesh);

// Vertices equal in every attribute become one; then polygons with two
// corners at one position are removed (they would draw nothing, or a
// stray line) and the positions are welded.
void joinVertices(Mesh& mesh);

// Normals for a mesh without them: at each welded position the mean of
// its faces' normals, weighted by their areas.
void smoothNormals(Mesh& mesh);

}  // namespace zhost

#endif
