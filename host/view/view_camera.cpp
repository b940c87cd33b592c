#include "host/view/view_camera.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zview {

using zhost::Camera;
using zhost::kPi;
using zhost::Vec3;

namespace {

constexpr long kOrbitSteps = 720;  // half-degree steps in a turn

// The eye raised by `degrees` about the target, along the great circle
// through the vertical, held short of straight up or down.
void tilt(Camera* camera, float degrees) {
  const Vec3 offset = camera->eye - camera->target;
  const float across = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  const float distance = zhost::length(offset);
  if (!(distance > 0.0f) || !(across > 0.0f)) return;
  const float limit = kMostElevation * kPi / 180.0f;
  const float lifted =
      std::min(std::max(std::atan2(offset.y, across) + degrees * kPi / 180.0f, -limit), limit);
  const float scale = distance * std::cos(lifted) / across;
  camera->eye =
      camera->target + Vec3{offset.x * scale, distance * std::sin(lifted), offset.z * scale};
}

}  // namespace

zhost::View optionsView(const zhost::RenderOptions& options) {
  zhost::View view = options.view;
  view.parallel = options.parallel;
  return view;
}

void clampView(const zhost::View& base, ViewState* view) {
  view->elevation = std::min(std::max(view->elevation, -kMostElevation - base.elevation),
                             kMostElevation - base.elevation);
  view->zoom = std::min(std::max(view->zoom, kLeastZoom), kMostZoom);
}

Camera viewCamera(const zhost::Scene& scene, const zhost::View& base, const ViewState& view,
                  int width, int height) {
  zhost::View seen = base;
  seen.zoom = base.zoom * view.zoom;
  Camera camera;
  if (scene.fitted) {
    // The view's azimuth takes the eye toward the model's right; a drag to
    // the right turns the model with the hand, the eye the other way.
    seen.azimuth = base.azimuth - view.azimuth;
    seen.elevation = base.elevation + view.elevation;
    camera = zhost::sceneCamera(scene, seen, 0, 1, width, height);
  } else {
    // The turn as a fraction of the orbit in lowest terms: the same call,
    // to the bit, as zadi-render's frame of that orbit.
    long step = std::lround(view.azimuth / (360.0f / kOrbitSteps)) % kOrbitSteps;
    if (step < 0) step += kOrbitSteps;
    const long common = std::gcd(step, kOrbitSteps);
    const int frame = static_cast<int>(step / common);
    const int frames = step == 0 ? 1 : static_cast<int>(kOrbitSteps / common);
    camera = zhost::sceneCamera(scene, seen, frame, frames, width, height);
    if (view.elevation != 0.0f) tilt(&camera, view.elevation);
  }
  if (view.panX != 0.0f || view.panY != 0.0f) {
    Vec3 right, up, forward;
    camera.axes(&right, &up, &forward);
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    const float distance = zhost::length(camera.target - camera.eye);
    const float across = camera.parallel ? camera.viewWidth
                                         : 2.0f * distance * std::tan(camera.horizontalFov * 0.5f);
    const Vec3 shift = right * (view.panX * across) + up * (view.panY * across / aspect);
    camera.eye = camera.eye + shift;
    camera.target = camera.target + shift;
  }
  return camera;
}

}  // namespace zview
