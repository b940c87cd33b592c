// Wavefront OBJ files read directly: assimp's reader takes most of the
// time a large OBJ model needs to render. Positions (with colours), texture
// coordinates, normals, faces of three or four corners, usemtl and the MTL
// library's colour, dissolve and diffuse map. A file using anything else
// (lines, points, curves, larger polygons, corners that mix having a normal
// with not) is left to assimp.
#ifndef ZADI_HOST_LIB_OBJ_READER_H
#define ZADI_HOST_LIB_OBJ_READER_H

#include <string>
#include <vector>

#include "host/lib/maths.h"

namespace zhost {

struct ObjMaterial {
  std::string name;
  Vec3 diffuse = {0.6f, 0.6f, 0.6f};
  float opacity = 1.0f;
  std::string texture;  // as the MTL file names it
};

struct ObjCorner {
  uint32_t position, uv, normal;  // uv, normal: kNoObjIndex when absent
};
constexpr uint32_t kNoObjIndex = UINT32_MAX;

struct ObjModel {
  std::vector<Vec3> positions;
  std::vector<Vec3> colours;  // one per position, or empty
  std::vector<float> uv;      // u, v pairs
  std::vector<Vec3> normals;
  std::vector<ObjMaterial> materials;  // entry 0: the default
  // Faces grouped by material: group k holds the faces of materials[k].
  struct Group {
    std::vector<ObjCorner> corners;
    std::vector<uint32_t> faceStart = {0};
  };
  std::vector<Group> groups;
};

// true with the model when this reader takes the file; false when it is
// left to assimp (not OBJ, or using what this reader does not read).
bool readObj(const std::string& path, ObjModel* model);

}  // namespace zhost

#endif
