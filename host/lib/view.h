// How a model is looked at: which of its axes points up, from which side
// (azimuth about the up axis, elevation above the level), how close (zoom)
// and with which projection; and the camera that fits the model's bounding
// box into a raster of a given size from there. zadi-render and any other
// viewer on the library turn the same view into the same camera.
//
// Axes are the model file's own (x right, y up, z toward the viewer at
// azimuth 0 with +y up); the importer's flip of z into our world space is
// taken care of here.
#ifndef ZADI_HOST_LIB_VIEW_H
#define ZADI_HOST_LIB_VIEW_H

#include <string>

#include "host/lib/camera.h"
#include "host/lib/maths.h"

namespace zhost {

enum class UpAxis { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ };

// "+x", "-x", "+y", "-y", "+z", "-z" (a missing sign is +); false otherwise.
bool parseUpAxis(const std::string& text, UpAxis* axis);
const char* upAxisName(UpAxis axis);

struct View {
  UpAxis up = UpAxis::PlusY;
  // Degrees. Azimuth turns the eye about the up axis toward the model's
  // right; elevation raises it above the level (kept within +-89).
  float azimuth = 0.0f;
  float elevation = 20.0f;
  // Above 1 comes closer: the field of view (or the parallel view's width)
  // shrinks by this factor about the box's centre.
  float zoom = 1.0f;
  bool parallel = false;
};

// An axis-aligned box in world space; empty until a point is added.
struct Box {
  Vec3 low, high;
  bool empty = true;
  void add(Vec3 p);
  Vec3 centre() const { return (low + high) * 0.5f; }
  Vec3 corner(int k) const {
    return {(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z};
  }
};

// The share of the raster's half-width and half-height a fitted box keeps
// clear on each side.
constexpr float kFrameMargin = 0.05f;
// The field of view across the raster's narrower side (degrees).
constexpr float kFittedView = 40.0f;

// The view's up axis and the direction from the target toward the eye, in
// world space.
Vec3 viewUp(const View& view);
Vec3 viewToEye(const View& view);

// A camera looking at the box's centre from the view's direction, as far
// off as the box's eight corners need to lie inside a width x height raster
// with the margin (then zoomed), its near and far planes around the box.
Camera fitCamera(const Box& box, const View& view, int width, int height);

// Frame `frame` of `frames` of an orbit: one turn of azimuth about the up axis.
View orbitView(const View& view, int frame, int frames);

// A camera narrowed (or widened) by `zoom` about its line of sight.
Camera zoomCamera(const Camera& camera, float zoom);

}  // namespace zhost

#endif
