#include "host/lib/camera.h"

#include <cmath>

#include "driver/codes.h"

namespace zhost {

namespace {
// The depth term uses at most this much of the 32-bit range, leaving room
// above it for the 0x1000000 the driver adds and for the span steps.
constexpr float kDepthRange = 1.6e9f;
}  // namespace

void Camera::axes(Vec3* right, Vec3* upward, Vec3* forward) const {
  *forward = normalise(target - eye);
  Vec3 worldUp = normalise(up);
  if (!(std::fabs(dot(worldUp, *forward)) <= 0.999f)) {
    // Looking along the up direction: the world axis most across the view.
    const float ax = std::fabs(forward->x), ay = std::fabs(forward->y), az = std::fabs(forward->z);
    worldUp = ay <= ax && ay <= az ? Vec3{0, 1, 0} : (az <= ax ? Vec3{0, 0, 1} : Vec3{1, 0, 0});
  }
  *right = normalise(cross(worldUp, *forward));
  *upward = cross(*forward, *right);
}

void Camera::project(::Raster& raster) const {
  raster.scaleX = static_cast<float>(raster.width) * 65536.0f;
  raster.scaleY = static_cast<float>(raster.height) * 65536.0f;
  raster.nearZ = nearZ;
  raster.farZ = farZ;
  raster.depthOrigin = farZ;
  if (parallel) {
    raster.projection = kProjectionParallel;
    raster.depthScale = kDepthRange / (farZ - nearZ);
  } else {
    raster.projection = kProjectionPerspective;
    // depth = scale (far - Z) / Z: 0 at the far plane, kDepthRange at near.
    raster.depthScale = kDepthRange / (farZ / nearZ - 1.0f);
  }
}

Mat4 Camera::worldToCamera(int width, int height) const {
  Vec3 right, up, forward;
  axes(&right, &up, &forward);
  const Vec3 down = up * -1.0f;
  const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
  Vec3 columnX, columnY;
  float offsetX, offsetY;
  if (parallel) {
    // X = 0.5 + right . (p - eye) / viewWidth, and likewise downward.
    const float viewHeight = viewWidth / aspect;
    columnX = right * (1.0f / viewWidth);
    columnY = down * (1.0f / viewHeight);
    offsetX = 0.5f;
    offsetY = 0.5f;
  } else {
    // X = fx (right . d) + Z / 2 with Z = forward . d: X / Z runs 0 to 1 across.
    const float fx = 0.5f / std::tan(horizontalFov * 0.5f);
    const float fy = fx * aspect;
    columnX = right * fx + forward * 0.5f;
    columnY = down * fy + forward * 0.5f;
    offsetX = 0.0f;
    offsetY = 0.0f;
  }
  Mat4 m;
  m.m[0] = columnX.x;
  m.m[1] = columnY.x;
  m.m[2] = forward.x;
  m.m[3] = 0;
  m.m[4] = columnX.y;
  m.m[5] = columnY.y;
  m.m[6] = forward.y;
  m.m[7] = 0;
  m.m[8] = columnX.z;
  m.m[9] = columnY.z;
  m.m[10] = forward.z;
  m.m[11] = 0;
  m.m[12] = offsetX - dot(eye, columnX);
  m.m[13] = offsetY - dot(eye, columnY);
  m.m[14] = -dot(eye, forward);
  m.m[15] = 1;
  return m;
}

}  // namespace zhost
