#include "host/lib/mesh.h"

#include <algorithm>

namespace zhost {

// Both corners start at the first position, not at zero, so a mesh far from the origin gets a
// tight box; an empty mesh gives zeros.
void bounds(const Mesh& mesh, Vec3* low, Vec3* high) {
  if (mesh.positions.empty()) {
    *low = *high = Vec3{};
    return;
  }
  *low = *high = mesh.positions.front();
  for (const Vec3& p : mesh.positions) {
    low->x = std::min(low->x, p.x);
    low->y = std::min(low->y, p.y);
    low->z = std::min(low->z, p.z);
    high->x = std::max(high->x, p.x);
    high->y = std::max(high->y, p.y);
    high->z = std::max(high->z, p.z);
  }
}

}  // namespace zhost
