/*
 * Builds the host's transforms and applies them to points and directions. Each builder overwrites
 * cells of the identity a default Mat4 holds, so the results chain with operator* in the order
 * they are to act.
 */
#include "host/lib/maths.h"

namespace zhost {

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * row + k] * b.m[4 * k + column];
      r.m[4 * row + column] = sum;
    }
  }
  return r;
}

Vec3 transformPoint(const Mat4& m, Vec3 p) {
  // The translation is read from the last row; the fourth column is ignored, so there is no divide
  // by w.
  return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
          p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
          p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

Vec3 transformDirection(const Mat4& m, Vec3 d) {
  return {d.x * m.m[0] + d.y * m.m[4] + d.z * m.m[8], d.x * m.m[1] + d.y * m.m[5] + d.z * m.m[9],
          d.x * m.m[2] + d.y * m.m[6] + d.z * m.m[10]};
}

Mat4 translation(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 scaling(float s) {
  Mat4 r;
  r.m[0] = r.m[5] = r.m[10] = s;
  return r;
}

namespace {

// The identity turned in the plane of axes i and j, with cosine c and sine s.
Mat4 planeRotation(int i, int j, float c, float s) {
  Mat4 r;
  r.m[5 * i] = c;
  r.m[4 * i + j] = s;
  r.m[4 * j + i] = -s;
  r.m[5 * j] = c;
  return r;
}

}  // namespace

Mat4 rotationX(float angle) { return planeRotation(1, 2, std::cos(angle), std::sin(angle)); }
// The negated sine keeps the axes in cyclic order: a quarter turn takes z to x, as rotationX takes
// y to z and rotationZ x to y.
Mat4 rotationY(float angle) { return planeRotation(0, 2, std::cos(angle), -std::sin(angle)); }
Mat4 rotationZ(float angle) { return planeRotation(0, 1, std::cos(angle), std::sin(angle)); }

}  // namespace zhost
