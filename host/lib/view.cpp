/*
 * Turns an up axis, angles and a zoom into a camera that frames a bounding box. The up axis picks
 * an up and a front vector in model axes, toWorld() flips their z, and viewToEye() swings the
 * front by azimuth and elevation into a unit direction. fitCamera() takes the camera's right, up
 * and forward along that direction, then measures the box's eight corners against them to set the
 * distance, or the width when parallel, and the near and far planes.
 */
#include "host/lib/view.h"

#include <algorithm>
#include <cmath>

namespace zhost {

namespace {

constexpr float kDegrees = kPi / 180.0f;

struct AxisName {
  UpAxis axis;
  const char* name;
};
constexpr AxisName kAxisNames[] = {{UpAxis::PlusX, "+x"}, {UpAxis::MinusX, "-x"},
                                   {UpAxis::PlusY, "+y"}, {UpAxis::MinusY, "-y"},
                                   {UpAxis::PlusZ, "+z"}, {UpAxis::MinusZ, "-z"}};

// Model file axes (right-handed, z toward the viewer) into world space (z away).
Vec3 toWorld(Vec3 model) { return {model.x, model.y, -model.z}; }

Vec3 modelAxis(UpAxis axis) {
  switch (axis) {
    case UpAxis::PlusX:
      return {1, 0, 0};
    case UpAxis::MinusX:
      return {-1, 0, 0};
    case UpAxis::PlusY:
      return {0, 1, 0};
    case UpAxis::MinusY:
      return {0, -1, 0};
    case UpAxis::PlusZ:
      return {0, 0, 1};
    case UpAxis::MinusZ:
      return {0, 0, -1};
  }
  return {0, 1, 0};
}

// The side the eye sits on at azimuth 0, elevation 0, in model axes: the
// front of a y-up model (+z), the front view of a z-up drawing (-y).
Vec3 modelFront(UpAxis axis) {
  switch (axis) {
    case UpAxis::PlusZ:
      return {0, -1, 0};
    case UpAxis::MinusZ:
      return {0, 1, 0};
    default:
      return {0, 0, 1};
  }
}

}  // namespace

// A lone letter gets a plus and a capital is folded, so "Z" becomes "+Z" and then "+z". On a
// mismatch *axis is left untouched.
bool parseUpAxis(const std::string& text, UpAxis* axis) {
  std::string t = text;
  if (t.size() == 1) t = "+" + t;
  if (t.size() == 2 && t[1] >= 'A' && t[1] <= 'Z') t[1] = static_cast<char>(t[1] - 'A' + 'a');
  for (const AxisName& a : kAxisNames) {
    if (t == a.name) {
      *axis = a.axis;
      return true;
    }
  }
  return false;
}

const char* upAxisName(UpAxis axis) {
  for (const AxisName& a : kAxisNames) {
    if (a.axis == axis) return a.name;
  }
  return "+y";
}

void Box::add(Vec3 p) {
  if (empty) {
    low = high = p;
    empty = false;
    return;
  }
  low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
  high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

Vec3 viewUp(const View& view) { return toWorld(modelAxis(view.up)); }

Vec3 viewToEye(const View& view) {
  const Vec3 up = viewUp(view);
  // With +y up, azimuth 0 and elevation 20, up is (0, 1, 0), front (0, 0, -1) and right (1, 0, 0),
  // which gives about (0, 0.34, -0.94).
  const Vec3 front = toWorld(modelFront(view.up));
  // The camera's right at azimuth 0: the eye turns toward it.
  const Vec3 right = cross(up, front * -1.0f);
  const float a = view.azimuth * kDegrees;
  // At 90 degrees the direction would be parallel to up and the camera would have no right axis.
  const float e = std::min(std::max(view.elevation, -89.0f), 89.0f) * kDegrees;
  const Vec3 level = front * std::cos(a) + right * std::sin(a);
  return normalise(level * std::cos(e) + up * std::sin(e));
}

Camera fitCamera(const Box& box, const View& view, int width, int height) {
  Box b = box;
  if (b.empty) b.add({0, 0, 0});
  // A box without extent (one point) is given a unit one to be seen in.
  const Vec3 size = b.high - b.low;
  const float largest = std::max(size.x, std::max(size.y, size.z));
  const float pad = largest > 0.0f ? 0.0f : 0.5f;
  b.low = b.low - Vec3{pad, pad, pad};
  b.high = b.high + Vec3{pad, pad, pad};
  const Vec3 centre = b.centre();
  const float radius = std::max(length(b.high - b.low) * 0.5f, 1e-6f);

  Camera camera;
  camera.parallel = view.parallel;
  camera.up = viewUp(view);
  const Vec3 toEye = viewToEye(view);
  camera.target = centre;
  camera.eye = centre + toEye;  // only the direction matters for the axes
  Vec3 right, up, forward;
  camera.axes(&right, &up, &forward);

  const float aspect =
      static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  // The fixed angle goes to the narrower side: a 2:1 raster gets ty = tan 20 = 0.364 and tx =
  // 0.728, a 1:2 raster the reverse.
  const float narrow = std::tan(kFittedView * 0.5f * kDegrees);
  const float tx = aspect >= 1.0f ? narrow * aspect : narrow;
  const float ty = tx / aspect;
  const float keep = 1.0f - kFrameMargin;
  const float zoom = view.zoom > 0.0f ? view.zoom : 1.0f;

  if (view.parallel) {
    float across = 0.0f, down = 0.0f;
    for (int k = 0; k < 8; ++k) {
      const Vec3 r = b.corner(k) - centre;
      across = std::max(across, std::fabs(dot(r, right)));
      down = std::max(down, std::fabs(dot(r, up)));
    }
    const float distance = 2.0f * radius;
    camera.eye = centre + toEye * distance;
    // The view's height is its width over the aspect, so the vertical need is multiplied by the
    // aspect to compare as a width.
    camera.viewWidth = std::max(2.0f * across / keep, 2.0f * down * aspect / keep) / zoom;
    if (!(camera.viewWidth > 0.0f)) camera.viewWidth = 2.0f * radius;
    // No corner is farther than radius from the centre, so with the eye 2 radii off, planes at
    // 0.95 and 3.05 radii enclose the box.
    camera.nearZ = distance - 1.05f * radius;
    camera.farZ = distance + 1.05f * radius;
    return camera;
  }

  // A corner r from the centre, at depth distance + r.forward, lies inside
  // when |r.right| <= depth tx keep and |r.up| <= depth ty keep.
  float distance = 0.0f, deepest = 0.0f;
  for (int k = 0; k < 8; ++k) {
    const Vec3 r = b.corner(k) - centre;
    const float z = dot(r, forward);
    // The condition above solved for distance: with tx * keep = 0.5, a corner 1 to the side and 1
    // nearer than the centre (z = -1) needs 1 / 0.5 + 1 = 3.
    distance = std::max(distance, std::fabs(dot(r, right)) / (tx * keep) - z);
    distance = std::max(distance, std::fabs(dot(r, up)) / (ty * keep) - z);
    deepest = std::max(deepest, -z);
  }
  distance = std::max(distance, deepest + 0.05f * radius);
  camera.eye = centre + toEye * distance;
  float nearest = distance + radius, farthest = 0.0f;
  for (int k = 0; k < 8; ++k) {
    const float depth = distance + dot(b.corner(k) - centre, forward);
    nearest = std::min(nearest, depth);
    farthest = std::max(farthest, depth);
  }
  camera.nearZ = std::max(nearest * 0.9f, distance * 1e-3f);
  camera.farZ = farthest * 1.1f;
  camera.horizontalFov = 2.0f * std::atan(tx / zoom);
  return camera;
}

View orbitView(const View& view, int frame, int frames) {
  if (frames <= 1) return view;
  View turned = view;
  // Frame 0 is the view itself and the last frame stops one step short of it: 4 frames add 0, 90,
  // 180 and 270 degrees.
  turned.azimuth = view.azimuth + 360.0f * static_cast<float>(frame) / static_cast<float>(frames);
  return turned;
}

Camera zoomCamera(const Camera& camera, float zoom) {
  if (!(zoom > 0.0f) || zoom == 1.0f) return camera;
  Camera zoomed = camera;
  // Zoom divides the tangent of the half angle, not the angle: 90 degrees at zoom 2 becomes 2 atan
  // 0.5, about 53.
  zoomed.horizontalFov = 2.0f * std::atan(std::tan(camera.horizontalFov * 0.5f) / zoom);
  zoomed.viewWidth = camera.viewWidth / zoom;
  return zoomed;
}

}  // namespace zhost
