// Polygons that are not convex become triangles that cover them exactly,
// wound as they are; convex ones, and ones that cannot be cut, stay whole.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/lib/polygon_cut.h"

namespace {

using zhost::Vec3;

// Newell's normal: its length is twice the polygon's area.
Vec3 areaNormal(const std::vector<Vec3>& p, const uint32_t* corners, size_t count) {
  Vec3 n = {0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    const Vec3& a = p[corners[i]];
    const Vec3& b = p[corners[(i + 1) % count]];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// An L of area 3 whose first corner cannot see the others: a fan from it
// would fold over.
const std::vector<Vec3> kL = {{2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}};

std::vector<Vec3> turned(const std::vector<Vec3>& p, bool mirror) {
  // Into the y z plane, seen from -x when mirrored.
  std::vector<Vec3> out;
  for (const Vec3& q : p) out.push_back({0.5f, mirror ? q.x : q.y, mirror ? q.y : q.x});
  return out;
}

std::vector<Vec3> star(size_t points) {
  std::vector<Vec3> out;
  for (size_t i = 0; i < 2 * points; ++i) {
    const double a = 3.14159265358979 * double(i) / double(points);
    const float r = i % 2 ? 0.4f : 1.0f;
    out.push_back({r * float(std::cos(a)), r * float(std::sin(a)), 3.0f});
  }
  return out;
}

TEST(PolygonCut, ConcavePolygonsBecomeTrianglesCoveringThemConvexOnesStayWhole) {
  const float nan = std::nanf("");
  const struct {
    const char* name;
    std::vector<Vec3> corners;
    bool cut;
  } cases[] = {
      {"an L in the x y plane", kL, true},
      {"the L in the y z plane", turned(kL, false), true},
      {"the L in the y z plane, wound the other way", turned(kL, true), true},
      {"a five-pointed star", star(5), true},
      {"a square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
      {"a convex pentagon", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}}, false},
      {"a triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
      {"corners in a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false},
      {"a corner not a number", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {nan, 2, 0}, {0, 2, 0}}, false},
      {"a star of more corners than are cut", star(zhost::kMostCutCorners / 2 + 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> corners(c.corners.size());
    for (size_t i = 0; i < corners.size(); ++i) corners[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> triangles = {7};  // appended to, not replaced
    ASSERT_EQ(zhost::cutPolygon(c.corners, corners.data(), corners.size(), &triangles), c.cut);
    if (!c.cut) {
      EXPECT_EQ(triangles.size(), 1u);
      continue;
    }
    ASSERT_EQ(triangles.size(), 1 + 3 * (corners.size() - 2));
    const Vec3 whole = areaNormal(c.corners, corners.data(), corners.size());
    float area = 0;
    for (size_t t = 1; t < triangles.size(); t += 3) {
      const Vec3 n = areaNormal(c.corners, &triangles[t], 3);
      // Wound as the polygon, so together they cover it once.
      EXPECT_GT(zhost::dot(n, whole), 0.0f) << "triangle " << t / 3;
      area += zhost::length(n);
    }
    EXPECT_NEAR(area, zhost::length(whole), 1e-4f);
  }
}

}  // namespace
