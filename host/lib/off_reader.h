// OFF files read directly, so that no malformed one reaches assimp's OFF
// reader, which crashes on some. OFF, COFF, NOFF and CNOFF headers, '#'
// comments; vertices with optional normals and colours (0 to 255, or 0 to
// 1); faces of any number of corners with an optional colour of their own.
// A file of vertices and no faces is a point cloud. Counts are checked
// against the file's size before anything is allocated for them.
#ifndef ZADI_HOST_LIB_OFF_READER_H
#define ZADI_HOST_LIB_OFF_READER_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/maths.h"

namespace zhost {

struct PointSet {
  std::vector<Vec3> positions;  // in the file's axes
  std::vector<Vec3> normals;    // one per position, or empty
  std::vector<Vec3> colours;    // one per position, or empty
};

struct OffModel {
  PointSet vertices;
  // Face f's corners are indices[faceStart[f]] up to indices[faceStart[f + 1]];
  // every index names a vertex.
  std::vector<uint32_t> indices;
  std::vector<uint32_t> faceStart = {0};
  // One per face, or empty when no face has a colour; a face without one
  // holds -1s.
  std::vector<Vec3> faceColours;

  size_t faceCount() const { return faceStart.size() - 1; }
};

// Whether the file's first word is an OFF header keyword.
bool looksLikeOff(const std::string& path);

// true with the model when `path` is a well-formed OFF file; false with
// one message naming the file and its fault otherwise.
bool readOff(const std::string& path, OffModel* model, std::string* error);

}  // namespace zhost

#endif
