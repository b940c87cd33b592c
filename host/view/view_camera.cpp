#include "host/view/view_camera.h"

#include <algorithm>
#include <cmath>

namespace zview {

using zhost::Camera;
using zhost::kPi;
using zhost::Vec3;

void clampView(ViewState* view) {
  view->elevation = std::min(std::max(view->elevation, -kMostElevation), kMostElevation);
  view->zoom = std::min(std::max(view->zoom, kLeastZoom), kMostZoom);
}

Camera viewCamera(const Camera& base, const ViewState& view, int width, int height) {
  Camera camera = base;
  // The turn about the vertical: zadi-render's orbit, by degrees.
  const float turn = view.azimuth * kPi / 180.0f;
  Vec3 offset = base.eye - base.target;
  const float c = std::cos(turn), s = std::sin(turn);
  offset = {offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c};
  // The tilt: the offset's angle above the horizontal, moved and held short
  // of straight up or down.
  const float across = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  const float distance = zhost::length(offset);
  if (distance > 0.0f && view.elevation != 0.0f) {
    const float limit = kMostElevation * kPi / 180.0f;
    const float start = std::atan2(offset.y, across);
    const float lifted =
        std::min(std::max(start + view.elevation * kPi / 180.0f, -limit), limit);
    const float scale = across > 0.0f ? distance * std::cos(lifted) / across : 0.0f;
    offset = {offset.x * scale, distance * std::sin(lifted), offset.z * scale};
  }
  const float zoom = view.zoom > 0.0f ? view.zoom : 1.0f;
  if (base.parallel) {
    camera.viewWidth = base.viewWidth / zoom;
  } else {
    offset = offset * (1.0f / zoom);
  }
  camera.eye = base.target + offset;
  camera.target = base.target;
  if (view.panX != 0.0f || view.panY != 0.0f) {
    Vec3 right, up, forward;
    camera.axes(&right, &up, &forward);
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    const float across_view =
        camera.parallel ? camera.viewWidth
                        : 2.0f * zhost::length(offset) * std::tan(camera.horizontalFov * 0.5f);
    const Vec3 shift = right * (view.panX * across_view) + up * (view.panY * across_view / aspect);
    camera.eye = camera.eye + shift;
    camera.target = camera.target + shift;
  }
  return camera;
}

}  // namespace zview
