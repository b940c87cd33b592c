#include "host/lib/polygon_cut.h"

#include <cmath>

namespace zhost {

namespace {

struct Point {
  double u, v;
};

// Twice the signed area of a, b, c: positive when they turn the
// polygon's way.
double turn(Point a, Point b, Point c, double way) {
  return way * ((b.u - a.u) * (c.v - b.v) - (b.v - a.v) * (c.u - b.u));
}

bool same(Point a, Point b) { return a.u == b.u && a.v == b.v; }

// Whether p lies in the triangle a, b, c (which turns the polygon's way)
// or on its edges.
bool within(Point p, Point a, Point b, Point c, double way) {
  return turn(a, b, p, way) >= 0 && turn(b, c, p, way) >= 0 && turn(c, a, p, way) >= 0;
}

}  // namespace

bool cutPolygon(const std::vector<Vec3>& positions, const uint32_t* corners, size_t count,
                std::vector<uint32_t>* triangles) {
  if (count < 4 || count > kMostCutCorners) return false;
  // The polygon's plane (Newell's normal) and the two axes it shows most on.
  double nx = 0, ny = 0, nz = 0;
  for (size_t i = 0; i < count; ++i) {
    const Vec3& a = positions[corners[i]];
    const Vec3& b = positions[corners[(i + 1) % count]];
    nx += (double(a.y) - b.y) * (double(a.z) + b.z);
    ny += (double(a.z) - b.z) * (double(a.x) + b.x);
    nz += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz)) return false;
  const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
  std::vector<Point> p(count);
  double way = 0;
  for (size_t i = 0; i < count; ++i) {
    const Vec3& q = positions[corners[i]];
    if (az >= ax && az >= ay) {
      p[i] = {q.x, q.y};
      way = nz;
    } else if (ay >= ax) {
      p[i] = {q.z, q.x};
      way = ny;
    } else {
      p[i] = {q.y, q.z};
      way = nx;
    }
  }
  if (way == 0) return false;
  way = way > 0 ? 1.0 : -1.0;
  bool convex = true;
  for (size_t i = 0; i < count && convex; ++i) {
    convex = turn(p[i], p[(i + 1) % count], p[(i + 2) % count], way) >= 0;
  }
  if (convex) return false;
  // Ears cut off one by one: a corner that turns the polygon's way and
  // whose triangle holds no other corner.
  std::vector<size_t> left(count);
  for (size_t i = 0; i < count; ++i) left[i] = i;
  while (left.size() > 3) {
    const size_t m = left.size();
    bool cut = false;
    for (size_t k = 0; k < m && !cut; ++k) {
      const size_t a = left[(k + m - 1) % m], b = left[k], c = left[(k + 1) % m];
      if (turn(p[a], p[b], p[c], way) <= 0) continue;
      bool holds = false;
      for (size_t j : left) {
        if (j == a || j == b || j == c || same(p[j], p[a]) || same(p[j], p[b]) ||
            same(p[j], p[c])) {
          continue;
        }
        if (within(p[j], p[a], p[b], p[c], way)) {
          holds = true;
          break;
        }
      }
      if (holds) continue;
      triangles->insert(triangles->end(), {corners[a], corners[b], corners[c]});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
      cut = true;
    }
    // No ear (corners in a line, or a polygon that crosses itself): the
    // rest as a fan, as the driver would draw it.
    if (!cut) break;
  }
  for (size_t k = 1; k + 1 < left.size(); ++k) {
    triangles->insert(triangles->end(), {corners[left[0]], corners[left[k]], corners[left[k + 1]]});
  }
  return true;
}

}  // namespace zhost
