#include "host/lib/mesh.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace zhost {

void weldPositions(Mesh& mesh) {
  const size_t n = mesh.positions.size();
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  // By bit pattern: a total order even where a position is not a number.
  auto key = [&mesh](uint32_t i) {
    const Vec3& p = mesh.positions[i];
    uint32_t x, y, z;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&y, &p.y, 4);
    std::memcpy(&z, &p.z, 4);
    return std::make_tuple(x, y, z);
  };
  // Ties by index, so that the first vertex of a group is its lowest.
  std::sort(order.begin(), order.end(), [&key](uint32_t a, uint32_t b) {
    return key(a) != key(b) ? key(a) < key(b) : a < b;
  });
  mesh.samePosition.assign(n, 0);
  for (size_t k = 0; k < n; ++k) {
    const uint32_t i = order[k];
    mesh.samePosition[i] = k > 0 && key(order[k - 1]) == key(i) ? mesh.samePosition[order[k - 1]] : i;
  }
}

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
