// The viewer's camera state: how far the user has turned, tilted, zoomed
// and panned the view the options give. The one place where it becomes a
// Camera, through the library's own framing (sceneCamera), so that a view
// and zadi-render's camera options draw the same frame.
#ifndef ZADI_HOST_VIEW_VIEW_CAMERA_H
#define ZADI_HOST_VIEW_VIEW_CAMERA_H

#include "host/lib/camera.h"
#include "host/lib/render_options.h"
#include "host/lib/scene.h"
#include "host/lib/view.h"

namespace zview {

struct ViewState {
  float azimuth = 0;    // degrees the scene is turned to the right, seen from the eye
  float elevation = 0;  // degrees added to its elevation
  float zoom = 1;       // the view's zoom multiplied by this
  float panX = 0;       // the target moved right by this share of the view's width
  float panY = 0;       // and up by this share of its height
};

// What mouse movements are worth.
constexpr float kDegreesPerPixel = 0.5f;
constexpr float kZoomPerNotch = 1.25f;
constexpr float kZoomPerPixel = 1.01f;  // a right-button drag, per pixel up
constexpr float kMostElevation = 89.0f;
constexpr float kLeastZoom = 0.05f;
constexpr float kMostZoom = 50.0f;

// The view the options ask for, before any input.
zhost::View optionsView(const zhost::RenderOptions& options);

// Keeps zoom within its range and the elevation short of straight up or down.
void clampView(const zhost::View& base, ViewState* view);

// The camera of `scene` seen from `base` changed by `view`, for a raster
// of width x height. A fitted model: zadi-render's camera for --azimuth
// (the view's less the turn: the eye goes left as the model turns right),
// --elevation and --zoom (the view's with the tilt and zoom). The built-in scene keeps its own
// camera: turned as zadi-render's orbit turns it, in steps of half a
// degree (a turn of k steps is frame k of a 720-frame orbit), zoomed as
// --zoom does; its tilt and any pan are the viewer's own.
zhost::Camera viewCamera(const zhost::Scene& scene, const zhost::View& base, const ViewState& view,
                         int width, int height);

}  // namespace zview

#endif
