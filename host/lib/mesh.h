// A mesh: positions with normals and texture coordinates, and faces that
// index them, each face with a material. A face is a polygon, an outline,
// an open polyline or a set of points, by the mesh's primitive.
//
// World space has x to the right, y up and z away from the viewer; a face
// is wound counter-clockwise as seen from the side it faces.
#ifndef ZADI_HOST_LIB_MESH_H
#define ZADI_HOST_LIB_MESH_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/lib/maths.h"

namespace zhost {

enum class Primitive { Polygons, Outlines, Polylines, Points };

struct Mesh {
  Primitive primitive = Primitive::Polygons;
  // Positions already in the driver's camera space (backdrops, overlays).
  bool cameraSpace = false;

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position, or empty: face normals
  std::vector<float> u, v;    // one per position, or empty; 1.0 spans the texture
  // One per position (red, green, blue, 0 to 1), or empty: the model's own
  // colours, which prepareScene turns into per-face materials.
  std::vector<Vec3> colours;
  // One per position, or empty: fixed shade levels instead of lighting.
  std::vector<float> levels;
  std::vector<uint32_t> indices;
  std::vector<uint32_t> faceStart = {0};  // face k is indices[faceStart[k] .. faceStart[k + 1])
  std::vector<uint32_t> faceMaterial;
  // One per position, or empty: the first vertex at the same position, for
  // telling where faces meet across vertices split by their normals or
  // texture coordinates (mesh_join.h fills it; ignored once vertices are
  // added after it).
  std::vector<uint32_t> samePosition;

  uint32_t addVertex(Vec3 p, Vec3 normal = {}, float tu = 0, float tv = 0) {
    positions.push_back(p);
    normals.push_back(normal);
    u.push_back(tu);
    v.push_back(tv);
    return static_cast<uint32_t>(positions.size() - 1);
  }
  void addFace(std::initializer_list<uint32_t> face, uint32_t material) {
    indices.insert(indices.end(), face.begin(), face.end());
    faceStart.push_back(static_cast<uint32_t>(indices.size()));
    faceMaterial.push_back(material);
  }
  void addFace(const std::vector<uint32_t>& face, uint32_t material) {
    indices.insert(indices.end(), face.begin(), face.end());
    faceStart.push_back(static_cast<uint32_t>(indices.size()));
    faceMaterial.push_back(material);
  }
  size_t faceCount() const { return faceMaterial.size(); }
};

// The box that holds every position.
void bounds(const Mesh& mesh, Vec3* low, Vec3* high);

}  // namespace zhost

#endif
