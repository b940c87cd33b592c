// The viewer's camera state: how far the user has turned, tilted, zoomed
// and panned the scene's own camera. The one place where it becomes a
// Camera, so that a view and zadi-render's camera options agree.
#ifndef ZADI_HOST_VIEW_VIEW_CAMERA_H
#define ZADI_HOST_VIEW_VIEW_CAMERA_H

#include "host/lib/camera.h"

namespace zview {

struct ViewState {
  float azimuth = 0;    // degrees about the vertical line through the target
  float elevation = 0;  // degrees above the scene camera's height, -89 to 89
  float zoom = 1;       // 2: twice as close (parallel: half as wide)
  float panX = 0;       // the target moved right by this share of the view's width
  float panY = 0;       // and up by this share of its height
};

// What mouse movements are worth.
constexpr float kDegreesPerPixel = 0.5f;
constexpr float kZoomPerNotch = 1.25f;
constexpr float kZoomPerPixel = 1.01f;  // a right-button drag, per pixel down
constexpr float kMostElevation = 89.0f;
constexpr float kLeastZoom = 0.05f;
constexpr float kMostZoom = 50.0f;

// Clamps elevation and zoom into their ranges.
void clampView(ViewState* view);

// The scene camera `base` seen as `view` has it, for a raster of width by
// height.
zhost::Camera viewCamera(const zhost::Camera& base, const ViewState& view, int width,
                         int height);

}  // namespace zview

#endif
