// Point clouds in OFF files: a vertex list with no faces, which assimp's
// OFF reader refuses ("There are no valid faces"). OFF, COFF, NOFF and
// CNOFF headers, '#' comments; colours as 0 to 255 or 0 to 1.
#ifndef ZADI_HOST_LIB_OFF_POINTS_H
#define ZADI_HOST_LIB_OFF_POINTS_H

#include <string>
#include <vector>

#include "host/lib/maths.h"

namespace zhost {

struct PointSet {
  std::vector<Vec3> positions;  // in the file's axes
  std::vector<Vec3> normals;    // one per position, or empty
  std::vector<Vec3> colours;    // one per position, or empty
};

// true with the points when `path` is an OFF file that declares vertices
// and no faces; false (and `error` set when the file is OFF but malformed)
// otherwise.
bool readOffPoints(const std::string& path, PointSet* points, std::string* error);

}  // namespace zhost

#endif
