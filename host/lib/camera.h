// A camera: where it looks from, how it projects, and the two things the
// driver needs of it: the Raster's projection fields and the matrix that
// takes world space to the driver's camera space, in which the visible
// volume is 0 <= X <= Z, 0 <= Y <= Z, near <= Z <= far (perspective) or
// 0 <= X <= 1, 0 <= Y <= 1, near <= Z <= far (parallel).
#ifndef ZADI_HOST_LIB_CAMERA_H
#define ZADI_HOST_LIB_CAMERA_H

#include "driver/records.h"
#include "host/lib/maths.h"

namespace zhost {

struct Camera {
  Vec3 eye = {0, 0, -5};
  Vec3 target = {0, 0, 0};
  Vec3 up = {0, 1, 0};  // the world direction shown upward on the screen
  bool parallel = false;
  float horizontalFov = 60.0f * kPi / 180.0f;  // perspective
  float viewWidth = 10.0f;                     // parallel: world units across
  float nearZ = 0.5f;
  float farZ = 200.0f;

  // Writes scaleX, scaleY, nearZ, farZ, depthOrigin, depthScale and
  // projection for a raster of the raster's width and height.
  void project(::Raster& raster) const;
  // World space to the driver's camera space, for that raster's aspect.
  Mat4 worldToCamera(int width, int height) const;
  // The camera's own frame: right, up (toward `up`) and forward.
  void axes(Vec3* right, Vec3* up, Vec3* forward) const;
};

}  // namespace zhost

#endif
