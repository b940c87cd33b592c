/*
 * Appends boxes, spheres, grids, helices and octahedra to a mesh the caller supplies, so several
 * shapes can share one mesh. Each function adds vertices and then faces that refer to them by
 * index, taken from what addVertex returns or counted from the number of positions on entry. The
 * surfaces keep one winding, so a corner order changed in one place turns that surface inside out.
 */
#include "host/lib/shapes.h"

#include <cmath>

#include "host/lib/mesh_join.h"

namespace zhost {

void addBox(Mesh& mesh, Vec3 half, uint32_t material) {
  // Each face: its normal and two edge directions, counter-clockwise seen
  // from outside.
  const struct {
    // In each row up x across equals normal, which with the corner order a, d, c, b below keeps
    // the winding outward; negating one direction alone flips that face.
    Vec3 normal, across, up;
  } faces[6] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const auto& f : faces) {
    auto corner = [&](float a, float b) {
      const Vec3 p = f.normal + f.across * a + f.up * b;
      return Vec3{p.x * half.x, p.y * half.y, p.z * half.z};
    };
    // Faces share no corners, 24 vertices in all, so each keeps its own normal and texture square.
    const uint32_t a = mesh.addVertex(corner(-1, -1), f.normal, 0, 1);
    const uint32_t b = mesh.addVertex(corner(-1, 1), f.normal, 0, 0);
    const uint32_t c = mesh.addVertex(corner(1, 1), f.normal, 1, 0);
    const uint32_t d = mesh.addVertex(corner(1, -1), f.normal, 1, 1);
    mesh.addFace({a, d, c, b}, material);
  }
}

void addSphere(Mesh& mesh, float radius, int stacks, int slices, uint32_t material) {
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  const uint32_t columns = static_cast<uint32_t>(slices + 1);
  for (int s = 0; s <= stacks; ++s) {
    const float theta = kPi * static_cast<float>(s) / static_cast<float>(stacks);
    // One column more than there are slices: the seam needs both u = 0 and u = 1 at the same
    // place.
    for (int k = 0; k <= slices; ++k) {
      // The seam's last column lies exactly on its first.
      const float phi =
          k == slices ? 0.0f : 2.0f * kPi * static_cast<float>(k) / static_cast<float>(slices);
      const Vec3 n = {std::sin(theta) * std::cos(phi), std::cos(theta),
                      std::sin(theta) * std::sin(phi)};
      mesh.addVertex(n * radius, n, static_cast<float>(k) / static_cast<float>(slices),
                     static_cast<float>(s) / static_cast<float>(stacks));
    }
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(stacks); ++s) {
    for (uint32_t k = 0; k < static_cast<uint32_t>(slices); ++k) {
      // With 12 slices a ring holds 13 vertices, so s = 2, k = 3 gives a = first + 29 and c, below
      // it, first + 42.
      const uint32_t a = first + s * columns + k, b = a + 1;
      const uint32_t c = a + columns, d = b + columns;
      // Counter-clockwise seen from outside; one triangle at each pole.
      if (s == 0) {
        // Here a and b meet at the top pole, so b is left out; at the bottom pole c and d meet,
        // and d is.
        mesh.addFace({a, c, d}, material);
      } else if (s + 1 == static_cast<uint32_t>(stacks)) {
        mesh.addFace({a, c, b}, material);
      } else {
        mesh.addFace({a, c, d, b}, material);
      }
    }
  }
  weldPositions(mesh);
}

void addGrid(Mesh& mesh, Vec3 low, Vec3 high, int columns, int rows, float repeat,
             uint32_t material) {
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  const uint32_t across = static_cast<uint32_t>(columns + 1);
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= columns; ++i) {
      const float fx = static_cast<float>(i) / static_cast<float>(columns);
      const float fz = static_cast<float>(j) / static_cast<float>(rows);
      // The height comes from low.y alone; high.y is not read. With 4 columns and repeat 3, u
      // steps by 0.75 and ends at 3.
      mesh.addVertex({low.x + (high.x - low.x) * fx, low.y, low.z + (high.z - low.z) * fz},
                     {0, 1, 0}, fx * repeat, fz * repeat);
    }
  }
  for (uint32_t j = 0; j < static_cast<uint32_t>(rows); ++j) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(columns); ++i) {
      const uint32_t a = first + j * across + i;
      mesh.addFace({a, a + 1, a + across + 1, a + across}, material);
    }
  }
}

void addHelix(Mesh& mesh, float radius, float bottom, float height, float turns, int points,
              uint32_t material) {
  std::vector<uint32_t> line;
  for (int k = 0; k < points; ++k) {
    // Dividing by points - 1 puts the last point at the full height and angle, so points must be
    // at least 2; 2 turns in 9 points advance a quarter turn per step.
    const float t = static_cast<float>(k) / static_cast<float>(points - 1);
    const float a = t * 2.0f * kPi * turns;
    const Vec3 p = {radius * std::cos(a), bottom + height * t, radius * std::sin(a)};
    line.push_back(mesh.addVertex(p, normalise({p.x, 0, p.z})));
  }
  mesh.addFace(line, material);
}

void addOctahedron(Mesh& mesh, float radius, uint32_t material) {
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  const Vec3 tips[6] = {{radius, 0, 0},         {-radius, 0, 0}, {0, radius * 1.3f, 0},
                        {0, -radius * 1.3f, 0}, {0, 0, radius},  {0, 0, -radius}};
  // The face table relies on this order: 0 and 1 on x, 2 and 3 on y, 4 and 5 on z.
  for (const Vec3& t : tips) mesh.addVertex(t, normalise(t));
  const uint32_t faces[8][3] = {{0, 4, 2}, {4, 1, 2}, {1, 5, 2}, {5, 0, 2},
                                {0, 3, 4}, {4, 3, 1}, {1, 3, 5}, {5, 3, 0}};
  for (const auto& f : faces) mesh.addFace({first + f[0], first + f[1], first + f[2]}, material);
}

}  // namespace zhost
