// scene: a host program that drives the driver exactly as the host library
// does. It loads libZADI8Z20.so from ../lib next to its own executable, asks
// `_omdev` for the device list and the "MSWindows" opener, opens the device
// with a HostContext of its own and from then on calls only DeviceRecord
// slots: a 640 x 480 raster, a clear, a perspective camera through
// `transformVertices`, depth-buffered flat and smooth polygons, a screen-door
// pane, a wireframe, a polyline and points, then `rasterShow` into a
// simulated window, which is saved as a PNG.
//
// The host's share of the work is done here as a host library would do it:
// building the geometry in world space, lighting every vertex, clipping
// polygons against the view volume, and choosing the winding of each
// polygon (the rasteriser draws only counter-clockwise triangles on screen).
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "driver/codes.h"
#include "driver/records.h"
#include "platform/win32.h"
#include "platform/winsim.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr float kNear = 1.0f;
constexpr float kFar = 200.0f;
constexpr float kPi = 3.14159265f;
constexpr uint8_t kClipBits = kOutcodeClipBits;

// Relative slots of the drawing operations in the two primitive tables.
constexpr int kPointsSmooth = kSlotDrawPointsSmooth;
constexpr int kOutlineFlat = kSlotDrawOutlineFlat;
constexpr int kPolylineFlat = kSlotDrawPolylineFlat;
constexpr int kPolygonFlat = kSlotDrawPolygonFlat;
constexpr int kPolygonSmooth = kSlotDrawPolygonSmooth;
constexpr int kPolygonFlatScreenDoor = kSlotDrawPolygonFlatScreenDoor;

using OmdevFn = OpenerFn (*)(const char* name, char* listBuffer, HostContext* hostContext);

void usage(const char* program) {
  std::printf(
      "usage: %s [--output PATH]\n"
      "Loads the driver (../lib/libZADI8Z20.so beside this program) as the host library\n"
      "does, opens the \"MSWindows\" device on a simulated 640 x 480 display, renders a\n"
      "small lit scene with a perspective camera and depth buffering (flat and smooth\n"
      "shading, a screen-door pane, a wireframe, a polyline and points), shows it in a\n"
      "simulated window and saves the window.\n"
      "  --output PATH  PNG to write (default out/scene.png; its folder is created)\n"
      "  --help         this text\n",
      program);
}

// ---------------------------------------------------------------------------
// Vectors and the camera matrix.

struct Vec3 {
  float x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalise(Vec3 a) {
  const float length = std::sqrt(dot(a, a));
  return length > 0.0f ? a * (1.0f / length) : a;
}
Vec3 rotateY(Vec3 p, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}
Vec3 rotateX(Vec3 p, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}
Vec3 rotateZ(Vec3 p, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// 16 floats, row-major, applied to the row vector (x, y, z, 1).
struct Matrix {
  float m[16];
};

constexpr Matrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// World space has y up. The camera looks from `eye` at `target`; its own axes
// are right, down (screen y grows downward) and forward. The matrix maps the
// visible pyramid onto the driver's view volume 0 <= X <= Z, 0 <= Y <= Z, so
// that X / Z and Y / Z run from 0 to 1 across the raster.
Matrix cameraMatrix(Vec3 eye, Vec3 target, float horizontalFov) {
  const Vec3 forward = normalise(target - eye);
  const Vec3 right = normalise(cross(Vec3{0, 1, 0}, forward));
  const Vec3 down = cross(right, forward);
  const float fx = 0.5f / std::tan(horizontalFov * 0.5f);
  const float fy = fx * static_cast<float>(kWidth) / static_cast<float>(kHeight);
  const Vec3 columnX = right * fx + forward * 0.5f;
  const Vec3 columnY = down * fy + forward * 0.5f;
  return {{columnX.x, columnY.x, forward.x, 0,  //
           columnX.y, columnY.y, forward.y, 0,  //
           columnX.z, columnY.z, forward.z, 0,  //
           -dot(eye, columnX), -dot(eye, columnY), -dot(eye, forward), 1}};
}

// ---------------------------------------------------------------------------
// Lighting: a key light from above and behind the viewer, and a lamp
// hanging above the scene whose light falls off with distance, which gives
// the floor its pool of light and every smooth surface a ramp. Levels 0 to
// 23 darken a colour toward the host's dark colour, 24 is the colour itself
// and 25 to 31 whiten it, which serves as the highlight.

struct Lighting {
  Vec3 eye;
  Vec3 toKey;  // unit vector toward the key light
  Vec3 lamp;
  float keyStrength;
};

int32_t lightValue(float level) {
  const float clamped = std::min(std::max(level, 0.0f), 31.0f);
  return static_cast<int32_t>(std::lround(clamped * 65536.0f));
}

// The light of a surface point; `normal` is turned to face the viewer first,
// so two-sided surfaces are lit on the side that is seen.
int32_t surfaceLight(const Lighting& lighting, Vec3 p, Vec3 normal, float shininess) {
  const Vec3 toEye = normalise(lighting.eye - p);
  if (dot(normal, toEye) < 0.0f) normal = normal * -1.0f;
  const Vec3 offset = lighting.lamp - p;
  const Vec3 toLamp = normalise(offset);
  const float falloff = std::min(1.0f, 1.5f / (1.0f + dot(offset, offset) / 45.0f));
  const float diffuse = lighting.keyStrength * std::max(0.0f, dot(normal, lighting.toKey)) +
                        0.75f * std::max(0.0f, dot(normal, toLamp)) * falloff;
  float level = 4.0f + 20.0f * std::min(1.0f, 1.3f * diffuse);
  if (shininess > 0.0f) {
    const Vec3 halfway = normalise(lighting.toKey + toEye);
    level += 8.0f * std::pow(std::max(0.0f, dot(normal, halfway)), shininess);
  }
  return lightValue(level);
}

// ---------------------------------------------------------------------------
// The host's geometry: a batch is one object's vertices and the primitives
// that use them, all drawn with one operation.

enum class Kind { Polygon, Lines, Points };

struct Face {
  std::vector<int> indices;
  MaterialRecord* material;
  int32_t light;  // flat light (16.16)
};

struct Batch {
  std::vector<Vec3> positions;  // world space, or camera space for backdrops
  std::vector<int32_t> lights;  // vertex light (16.16)
  std::vector<Face> faces;
  int slot = kPolygonFlat;   // relative slot of the operation
  bool depth = true;         // DepthPrimitiveTable, else PlainPrimitiveTable
  bool closed = false;       // faces seen from behind are skipped
  bool cameraSpace = false;  // positions are already camera coordinates
  Kind kind = Kind::Polygon;

  int addVertex(Vec3 p, int32_t light) {
    positions.push_back(p);
    lights.push_back(light);
    return static_cast<int>(positions.size()) - 1;
  }
};

// A closed convex object's face, wound so that it is counter-clockwise when
// seen from outside (from `centre` outward).
void addOutwardFace(Batch& batch, std::vector<int> indices, Vec3 centre, MaterialRecord* material,
                    int32_t light) {
  const Vec3 a = batch.positions[static_cast<size_t>(indices[0])];
  const Vec3 b = batch.positions[static_cast<size_t>(indices[1])];
  const Vec3 c = batch.positions[static_cast<size_t>(indices[2])];
  // With x right, y up and z away from the viewer, a counter-clockwise turn
  // as seen has the normal (c - a) x (b - a) pointing at the viewer.
  const Vec3 normal = cross(c - a, b - a);
  if (dot(normal, a - centre) < 0.0f) std::reverse(indices.begin(), indices.end());
  batch.faces.push_back({std::move(indices), material, light});
}

Vec3 faceNormal(const Batch& batch, const std::vector<int>& indices) {
  const Vec3 a = batch.positions[static_cast<size_t>(indices[0])];
  const Vec3 b = batch.positions[static_cast<size_t>(indices[1])];
  const Vec3 c = batch.positions[static_cast<size_t>(indices[2])];
  return normalise(cross(c - a, b - a));
}

// ---------------------------------------------------------------------------
// The renderer side of the host: projects a batch with transformVertices,
// clips polygons that cross the view volume, fixes their winding and hands
// each primitive to the driver.

class HostRenderer {
 public:
  HostRenderer(DeviceRecord* device, Raster* raster, const Matrix& camera)
      : device_(device), raster_(raster), camera_(camera) {}

  void draw(const Batch& batch);
  int triangles() const { return triangles_; }
  int primitives() const { return primitives_; }

 private:
  struct ClipVertex {
    float x, y, z, light;
  };

  void drawPolygon(const Batch& batch, const Face& face, std::vector<VertexRecord>& vertices);
  void submitPolygon(const Batch& batch, const Face& face, VertexRecord* const* vertices,
                     int count);
  void submit(const Batch& batch, const Face& face, VertexRecord* const* vertices, int count,
              int32_t backFacing);
  static std::vector<ClipVertex> clip(std::vector<ClipVertex> polygon);

  DeviceRecord* device_;
  Raster* raster_;
  Matrix camera_;
  std::vector<uint32_t> polygonStorage_;
  int triangles_ = 0;
  int primitives_ = 0;
};

int32_t pixelOf(int32_t fixed) { return static_cast<int32_t>(std::floor(fixed / 65536.0)); }

bool onRaster(const VertexRecord& v, bool edgeAllowed) {
  const int32_t x = pixelOf(v.x), y = pixelOf(v.y);
  const int32_t limitX = edgeAllowed ? kWidth : kWidth - 1;
  const int32_t limitY = edgeAllowed ? kHeight : kHeight - 1;
  return x >= 0 && y >= 0 && x <= limitX && y <= limitY;
}

void HostRenderer::draw(const Batch& batch) {
  std::vector<VertexRecord> vertices(batch.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].modelX = batch.positions[i].x;
    vertices[i].modelY = batch.positions[i].y;
    vertices[i].modelZ = batch.positions[i].z;
    vertices[i].light = batch.lights[i];
  }
  // Mode 2: outcodes against the view volume; only inside vertices projected.
  device_->transformVertices(vertices.data(), static_cast<int32_t>(vertices.size()),
                             batch.cameraSpace ? kIdentity.m : camera_.m, raster_, 2);
  std::vector<VertexRecord*> pointers;
  for (const Face& face : batch.faces) {
    if (batch.kind == Kind::Polygon) {
      drawPolygon(batch, face, vertices);
      continue;
    }
    pointers.clear();
    bool inside = true;
    for (int index : face.indices) {
      VertexRecord& v = vertices[static_cast<size_t>(index)];
      if (batch.kind == Kind::Points) {
        // The driver skips points outside the volume; a point on the far edge
        // of the raster has no pixel, so the host marks it outside too.
        if (!(v.outcode & kClipBits) && !onRaster(v, false)) v.outcode |= 0x02;
      } else if ((v.outcode & kClipBits) || !onRaster(v, false)) {
        inside = false;  // this host does not clip lines: they are kept in view
      }
      pointers.push_back(&v);
    }
    if (inside) submit(batch, face, pointers.data(), static_cast<int>(pointers.size()), 0);
  }
}

void HostRenderer::drawPolygon(const Batch& batch, const Face& face,
                               std::vector<VertexRecord>& vertices) {
  uint8_t all = kClipBits, any = 0;
  std::vector<VertexRecord*> pointers;
  for (int index : face.indices) {
    VertexRecord& v = vertices[static_cast<size_t>(index)];
    all &= v.outcode;
    any |= v.outcode;
    pointers.push_back(&v);
  }
  if (all & kClipBits) return;  // wholly outside one plane of the volume
  if (!(any & kClipBits)) {
    submitPolygon(batch, face, pointers.data(), static_cast<int>(pointers.size()));
    return;
  }
  // Clip in the driver's camera space, then project the new polygon's
  // vertices (camera coordinates already) with the identity matrix.
  std::vector<ClipVertex> polygon;
  for (const VertexRecord* v : pointers) {
    polygon.push_back({v->cameraX, v->cameraY, v->cameraDepth, static_cast<float>(v->light)});
  }
  polygon = clip(std::move(polygon));
  if (polygon.size() < 3) return;
  std::vector<VertexRecord> clipped(polygon.size());
  for (size_t i = 0; i < polygon.size(); ++i) {
    clipped[i].modelX = polygon[i].x;
    clipped[i].modelY = polygon[i].y;
    clipped[i].modelZ = polygon[i].z;
    clipped[i].light = lightValue(polygon[i].light / 65536.0f);
  }
  device_->transformVertices(clipped.data(), static_cast<int32_t>(clipped.size()), kIdentity.m,
                             raster_, 0);
  pointers.clear();
  for (VertexRecord& v : clipped) pointers.push_back(&v);
  submitPolygon(batch, face, pointers.data(), static_cast<int>(pointers.size()));
}

// Sutherland-Hodgman against the six planes of the view volume. Vertices made
// on a plane are put exactly on it, and the result is clamped into the volume
// so that no projected vertex lands off the raster by a rounding error.
std::vector<HostRenderer::ClipVertex> HostRenderer::clip(std::vector<ClipVertex> polygon) {
  auto distance = [](int plane, const ClipVertex& v) {
    switch (plane) {
      case 0: return v.x;
      case 1: return v.z - v.x;
      case 2: return v.y;
      case 3: return v.z - v.y;
      case 4: return v.z - kNear;
      default: return kFar - v.z;
    }
  };
  std::vector<ClipVertex> out;
  for (int plane = 0; plane < 6 && !polygon.empty(); ++plane) {
    out.clear();
    for (size_t i = 0; i < polygon.size(); ++i) {
      const ClipVertex& a = polygon[i];
      const ClipVertex& b = polygon[(i + 1) % polygon.size()];
      const float da = distance(plane, a), db = distance(plane, b);
      if (da >= 0.0f) out.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) {
        const float t = da / (da - db);
        ClipVertex v = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.light + (b.light - a.light) * t};
        if (plane == 0) v.x = 0.0f;
        if (plane == 1) v.x = v.z;
        if (plane == 2) v.y = 0.0f;
        if (plane == 3) v.y = v.z;
        out.push_back(v);
      }
    }
    polygon.swap(out);
  }
  for (ClipVertex& v : polygon) {
    v.z = std::min(std::max(v.z, kNear), kFar);
    v.x = std::min(std::max(v.x, 0.0f), v.z);
    v.y = std::min(std::max(v.y, 0.0f), v.z);
  }
  return polygon;
}

// The winding on screen decides: a polygon wound clockwise is seen from
// behind. Closed objects skip it; open surfaces are drawn with backFacing
// set, which makes the driver mirror each triangle into its winding.
void HostRenderer::submitPolygon(const Batch& batch, const Face& face,
                                 VertexRecord* const* vertices, int count) {
  int64_t twiceArea = 0;
  for (int i = 0; i < count; ++i) {
    const VertexRecord& a = *vertices[i];
    const VertexRecord& b = *vertices[(i + 1) % count];
    if (!onRaster(a, true)) return;  // never expected after clipping
    twiceArea += static_cast<int64_t>(pixelOf(a.x)) * pixelOf(b.y) -
                 static_cast<int64_t>(pixelOf(b.x)) * pixelOf(a.y);
  }
  if (twiceArea == 0) return;
  const int32_t backFacing = twiceArea > 0 ? 1 : 0;
  if (backFacing && batch.closed) return;
  submit(batch, face, vertices, count, backFacing);
  triangles_ += count - 2;
}

void HostRenderer::submit(const Batch& batch, const Face& face, VertexRecord* const* vertices,
                          int count, int32_t backFacing) {
  if (count < 1 || count > 255) return;
  polygonStorage_.assign((polygonRecordSize(count) + sizeof(uint32_t) - 1) / sizeof(uint32_t), 0);
  PolygonRecord* polygon = reinterpret_cast<PolygonRecord*>(polygonStorage_.data());
  polygon->material = face.material;
  polygon->light = face.light;
  polygon->vertexCount = static_cast<uint8_t>(count);
  std::copy(vertices, vertices + count, polygonVertices(polygon));
  PrimitiveFn* table = batch.depth ? device_->depthPrimitives : device_->plainPrimitives;
  table[batch.slot](polygon, backFacing);
  ++primitives_;
}

// ---------------------------------------------------------------------------
// The palette: the host fills the driver's entries with the ramps that its
// materials use, so that every shade level has a colour close by and the
// dither between two levels blends neighbours of one ramp.

struct Rgb {
  float r, g, b;
};

Rgb hsvToRgb(float hue, float saturation, float value) {
  const float d = hue * 6.0f;
  const int sector = std::min(5, std::max(0, static_cast<int>(d)));
  const float f = d - static_cast<float>(sector);
  const float p = value * (1.0f - saturation);
  const float q = value * (1.0f - saturation * f);
  const float t = value * (1.0f - saturation * (1.0f - f));
  switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
  }
}

// How the device turns light levels into intensity.
struct ShadeCurve {
  float knee = 0.75f;
  bool sine = false;
};

// The colour a shade ramp shows at a level. The colour word names the ramp:
// 36 hues in 10-degree steps times four saturations, or the grey ramp. Below
// the knee the colour darkens toward the host's dark colour; above it, it
// whitens.
Rgb rampColour(int32_t colourWord, int level, const ShadeCurve& curve, const Rgb& dark) {
  const int ramp = (colourWord & 0xFFE0) >> 5;
  const bool grey = ramp >= 144;
  const float hue = grey ? 0.0f : static_cast<float>(ramp / 4) / 36.0f;
  const float saturation = grey ? 0.0f : static_cast<float>(ramp % 4 + 1) * 0.25f;
  const float linear = static_cast<float>(level) / 31.0f;
  const float h = curve.sine ? std::sin(linear * kPi * 0.5f) : linear;
  const float knee = curve.knee;
  if (h < knee) {
    const Rgb c = hsvToRgb(hue, saturation, 0.8f / knee * h);
    const float w = h / knee;
    return {c.r * w + dark.r * (1.0f - w), c.g * w + dark.g * (1.0f - w),
            c.b * w + dark.b * (1.0f - w)};
  }
  const float above = (h - knee) / (1.0f - knee);
  return hsvToRgb(hue, saturation * (1.0f - above), 0.8f + 0.2f * above);
}

uint8_t toByte(float c) {
  return static_cast<uint8_t>(std::lround(std::min(std::max(c, 0.0f), 1.0f) * 255.0f));
}

// Entries 10 to 245 belong to the driver's palette: entry 10 is the dark
// colour every ramp starts from, the others are shared out among the ramps.
bool loadPalette(DeviceRecord* device, const std::vector<int32_t>& colourWords,
                 const HostContext& host) {
  constexpr int kFirst = 10, kCount = 236;
  ShadeCurve curve;
  int32_t answer = 0;
  if (device->deviceQuery(kQueryShadeKnee, &answer, 4) == 1) {
    float knee;
    std::memcpy(&knee, &answer, sizeof knee);
    if (knee > 0.0f && knee < 1.0f) curve.knee = knee;
  }
  if (device->deviceQuery(kQuerySineShading, &answer, 4) == 1) curve.sine = answer != 0;
  const Rgb dark = {host.darkColour[0] / 65536.0f, host.darkColour[1] / 65536.0f,
                    host.darkColour[2] / 65536.0f};
  std::vector<int32_t> ramps;
  for (int32_t word : colourWords) {
    const int32_t ramp = word & 0xFFE0;
    if (std::find(ramps.begin(), ramps.end(), ramp) == ramps.end()) ramps.push_back(ramp);
  }
  std::vector<uint8_t> records(4 * kCount, 0);
  auto put = [&records](int entry, const Rgb& c) {
    records[4 * entry + 0] = toByte(c.r);
    records[4 * entry + 1] = toByte(c.g);
    records[4 * entry + 2] = toByte(c.b);
  };
  put(0, dark);
  const int perRamp =
      ramps.empty() ? 0 : std::min(31, (kCount - 1) / static_cast<int>(ramps.size()));
  int entry = 1;
  for (int32_t ramp : ramps) {
    for (int k = 0; k < perRamp; ++k) {
      const int level = 1 + (perRamp > 1 ? (k * 30 + (perRamp - 1) / 2) / (perRamp - 1) : 30);
      put(entry++, rampColour(ramp, level, curve, dark));
    }
  }
  // Unused entries repeat the dark colour.
  for (; entry < kCount; ++entry) put(entry, dark);
  return device->setPaletteEntries(kFirst, kCount, records.data()) == 1;
}

// ---------------------------------------------------------------------------
// The scene.

struct Materials {
  MaterialRecord sky{}, stars{}, moon{}, tileLight{}, tileDark{}, cube{}, sphere{}, panelA{},
      panelB{}, wire{}, helix{}, glass{};

  std::vector<MaterialRecord*> all() {
    return {&sky,    &stars,  &moon,   &tileLight, &tileDark, &cube,
            &sphere, &panelA, &panelB, &wire,      &helix,    &glass};
  }
};

struct Scene {
  Vec3 eye{0.2f, 3.4f, -6.5f};
  Vec3 target{0.2f, 1.3f, 3.0f};
  float fov = 62.0f * kPi / 180.0f;
  Lighting lighting{};
  std::vector<Batch> batches;
};

// A quad of a backdrop in camera space at depth z, spanning the raster's
// width and the rows top to bottom.
void addBackdropBand(Batch& batch, float z, float top, float bottom, int32_t topLight,
                     int32_t bottomLight, MaterialRecord* material) {
  const float y0 = z * top / kHeight, y1 = z * bottom / kHeight;
  const int a = batch.addVertex({0.0f, y0, z}, topLight);
  const int b = batch.addVertex({0.0f, y1, z}, bottomLight);
  const int c = batch.addVertex({z, y1, z}, bottomLight);
  const int d = batch.addVertex({z, y0, z}, topLight);
  batch.faces.push_back({{a, b, c, d}, material, topLight});
}

// A camera-space point at a raster position (in pixels) and depth z.
Vec3 atPixel(float x, float y, float z) { return {z * x / kWidth, z * y / kHeight, z}; }

// The raster row that a world point projects to.
float projectedRow(const Matrix& m, Vec3 p) {
  const float y = p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13];
  const float z = p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14];
  return kHeight * y / z;
}

void addSky(Scene& scene, Materials& mat, float horizon) {
  // A dithered gradient from the top down to the floor's far edge, drawn
  // without depth so that everything else covers it.
  Batch sky;
  sky.slot = kPolygonSmooth;
  sky.depth = false;
  sky.cameraSpace = true;
  addBackdropBand(sky, kFar * 0.95f, 0.0f, horizon + 3.0f, lightValue(1.0f), lightValue(21.0f),
                  &mat.sky);
  scene.batches.push_back(std::move(sky));

  // Stars: single points, the brighter ones with a dimmer cross around them.
  Batch stars;
  stars.slot = kPointsSmooth;
  stars.depth = false;
  stars.cameraSpace = true;
  stars.kind = Kind::Points;
  uint32_t seed = 20240601u;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  const float z = kFar * 0.9f;
  Face face{{}, &mat.stars, 0};
  for (int i = 0; i < 90; ++i) {
    const float x = std::floor(4.0f + next() * (kWidth - 8)) + 0.5f;
    const float y = std::floor(3.0f + next() * horizon * 0.7f) + 0.5f;
    const float brightness = next();
    face.indices.push_back(
        stars.addVertex(atPixel(x, y, z), lightValue(18.0f + 13.0f * brightness)));
    if (brightness > 0.85f) {
      const float cross[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& c : cross) {
        face.indices.push_back(stars.addVertex(atPixel(x + c[0], y + c[1], z), lightValue(14.0f)));
      }
    }
    if (face.indices.size() > 240) {
      stars.faces.push_back(std::move(face));
      face = Face{{}, &mat.stars, 0};
    }
  }
  if (!face.indices.empty()) stars.faces.push_back(std::move(face));
  scene.batches.push_back(std::move(stars));

  // A moon: a smooth disc, lit from the upper left.
  Batch moon;
  moon.slot = kPolygonSmooth;
  moon.depth = false;
  moon.cameraSpace = true;
  Face disc{{}, &mat.moon, 0};
  const float cx = 96.0f, cy = horizon * 0.3f, radius = 24.0f;
  for (int k = 0; k < 36; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / 36.0f;
    const float level = 22.0f + 9.0f * std::cos(a + 2.3f);
    disc.indices.push_back(
        moon.addVertex(atPixel(cx + radius * std::cos(a), cy + radius * std::sin(a), kFar * 0.92f),
                       lightValue(level)));
  }
  moon.faces.push_back(std::move(disc));
  scene.batches.push_back(std::move(moon));
}

constexpr float kFloorFarZ = 40.0f;
constexpr Vec3 kCubeCentre = {-3.1f, 0.95f, 3.1f};
constexpr float kCubeHalf = 1.05f;
constexpr Vec3 kSphereCentre = {-1.05f, 1.0f, 2.25f};
constexpr float kSphereRadius = 1.45f;

// The soft shadow a ball of radius r at c casts from the lamp onto p: 1 where
// the ray from p to the lamp misses it by a margin, falling to 0 inside.
float unshadowed(Vec3 p, Vec3 lamp, Vec3 c, float r) {
  const Vec3 ray = lamp - p;
  const float t = std::min(std::max(dot(c - p, ray) / dot(ray, ray), 0.0f), 1.0f);
  const Vec3 miss = c - (p + ray * t);
  const float d = std::sqrt(dot(miss, miss));
  return std::min(std::max((d - 0.7f * r) / (0.5f * r), 0.0f), 1.0f);
}

// The floor's light: the lamp's pool, the soft shadows of the sphere and the
// cube (taken as a ball), and a little of the key light.
int32_t floorLight(const Lighting& lighting, Vec3 p) {
  const Vec3 toLamp = lighting.lamp - p;
  const float pool = 1.0f / (1.0f + (toLamp.x * toLamp.x + toLamp.z * toLamp.z) / 40.0f);
  const float lit = unshadowed(p, lighting.lamp, kSphereCentre, kSphereRadius) *
                    unshadowed(p, lighting.lamp, kCubeCentre, kCubeHalf * 1.3f);
  return lightValue(2.0f + 20.0f * pool * lit + 3.0f * lighting.toKey.y);
}

void addFloor(Scene& scene, Materials& mat) {
  // A checkerboard of smooth-shaded tiles, each cut into 3 x 3 so that the
  // pool of light and the shadows are sampled finely enough.
  Batch floor;
  floor.slot = kPolygonSmooth;
  const float tile = 1.5f;
  const int tilesX = 40, tilesZ = 31, split = 3;
  const float x0 = -tile * tilesX / 2, z0 = kFloorFarZ - tile * tilesZ;
  const int columns = tilesX * split + 1;
  for (int j = 0; j <= tilesZ * split; ++j) {
    for (int i = 0; i < columns; ++i) {
      const Vec3 p = {x0 + i * tile / split, 0.0f, z0 + j * tile / split};
      floor.addVertex(p, floorLight(scene.lighting, p));
    }
  }
  for (int j = 0; j < tilesZ * split; ++j) {
    for (int i = 0; i < tilesX * split; ++i) {
      const bool lightTile = ((i / split) + (j / split)) % 2 == 0;
      const int a = j * columns + i;
      floor.faces.push_back({{a, a + columns, a + columns + 1, a + 1},
                             lightTile ? &mat.tileLight : &mat.tileDark, 0});
    }
  }
  scene.batches.push_back(std::move(floor));
}

void addCubeAndSphere(Scene& scene, Materials& mat) {
  const Lighting& lighting = scene.lighting;
  // A flat-shaded cube, turned and tipped so that one edge sinks into the
  // floor.
  Batch cube;
  cube.slot = kPolygonFlat;
  cube.closed = true;
  const Vec3 cubeCentre = kCubeCentre;
  const float half = kCubeHalf;
  for (int k = 0; k < 8; ++k) {
    const Vec3 corner = {(k & 1) ? half : -half, (k & 2) ? half : -half, (k & 4) ? half : -half};
    cube.addVertex(cubeCentre + rotateY(rotateX(corner, -0.2f), 0.75f), 0);
  }
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    addOutwardFace(cube, {f[0], f[1], f[2], f[3]}, cubeCentre, &mat.cube, 0);
    Face& added = cube.faces.back();
    Vec3 middle = {0, 0, 0};
    for (int index : added.indices) middle = middle + cube.positions[static_cast<size_t>(index)];
    added.light = surfaceLight(lighting, middle * 0.25f, faceNormal(cube, added.indices), 0.0f);
  }
  scene.batches.push_back(std::move(cube));

  // A smooth-shaded sphere, sunk into the floor and pushed into the cube.
  Batch sphere;
  sphere.slot = kPolygonSmooth;
  sphere.closed = true;
  const Vec3 centre = kSphereCentre;
  const float radius = kSphereRadius;
  const int stacks = 20, slices = 32;
  for (int s = 0; s <= stacks; ++s) {
    const float theta = kPi * static_cast<float>(s) / stacks;
    for (int k = 0; k < slices; ++k) {
      const float phi = 2.0f * kPi * static_cast<float>(k) / slices;
      const Vec3 normal = {std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi)};
      const Vec3 p = centre + normal * radius;
      sphere.addVertex(p, surfaceLight(lighting, p, normal, 40.0f));
    }
  }
  for (int s = 0; s < stacks; ++s) {
    for (int k = 0; k < slices; ++k) {
      const int a = s * slices + k, b = s * slices + (k + 1) % slices;
      const int c = a + slices, d = b + slices;
      std::vector<int> quad = {a, c, d, b};
      if (s == 0) quad = {a, c, d};           // the top cap's triangles
      if (s == stacks - 1) quad = {a, c, b};  // the bottom cap's
      addOutwardFace(sphere, quad, centre, &mat.sphere, 0);
    }
  }
  scene.batches.push_back(std::move(sphere));

  // A helix wound round the sphere and through the cube: one polyline,
  // hidden wherever it passes behind or inside them.
  Batch helix;
  helix.slot = kPolylineFlat;
  helix.kind = Kind::Lines;
  Face line{{}, &mat.helix, lightValue(26.0f)};
  const int points = 200;
  for (int k = 0; k < points; ++k) {
    const float t = static_cast<float>(k) / (points - 1);
    const float angle = t * 2.0f * kPi * 3.25f;
    const Vec3 p = centre + Vec3{1.9f * std::cos(angle), -0.85f + 3.2f * t, 1.9f * std::sin(angle)};
    line.indices.push_back(helix.addVertex(p, 0));
  }
  helix.faces.push_back(std::move(line));
  scene.batches.push_back(std::move(helix));
}

void addPanelsAndWireframe(Scene& scene, Materials& mat) {
  // Two smooth-shaded panels crossing each other, tilted so that their line
  // of intersection runs slantwise across both.
  Batch panels;
  panels.slot = kPolygonSmooth;
  const Vec3 centre = {2.8f, 1.4f, 2.3f};
  const struct {
    float yaw, roll;
    MaterialRecord* material;
  } placements[2] = {{0.5f, 0.28f, &mat.panelA}, {-0.45f, -0.22f, &mat.panelB}};
  for (const auto& placement : placements) {
    const int steps = 8;
    const int first = static_cast<int>(panels.positions.size());
    const Vec3 normal = rotateY(rotateZ(Vec3{0, 0, 1}, placement.roll), placement.yaw);
    for (int j = 0; j <= steps; ++j) {
      for (int i = 0; i <= steps; ++i) {
        const Vec3 local = {-1.3f + 2.6f * i / steps, -1.3f + 2.6f * j / steps, 0.0f};
        const Vec3 p = centre + rotateY(rotateZ(local, placement.roll), placement.yaw);
        panels.addVertex(p, surfaceLight(scene.lighting, p, normal, 16.0f));
      }
    }
    for (int j = 0; j < steps; ++j) {
      for (int i = 0; i < steps; ++i) {
        const int a = first + j * (steps + 1) + i;
        panels.faces.push_back({{a, a + steps + 1, a + steps + 2, a + 1}, placement.material, 0});
      }
    }
  }
  scene.batches.push_back(std::move(panels));

  // A wireframe octahedron floating above them: every face's outline.
  Batch wire;
  wire.slot = kOutlineFlat;
  wire.kind = Kind::Lines;
  const Vec3 top = {2.8f, 3.75f, 2.6f};
  const float r = 0.85f;
  const Vec3 tips[6] = {{r, 0, 0},         {-r, 0, 0}, {0, r * 1.3f, 0},
                        {0, -r * 1.3f, 0}, {0, 0, r},  {0, 0, -r}};
  for (const Vec3& t : tips) wire.addVertex(top + rotateY(rotateX(t, 0.3f), 0.5f), 0);
  const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                           {0, 3, 4}, {4, 3, 1}, {1, 3, 5}, {5, 3, 0}};
  for (const auto& f : faces) {
    wire.faces.push_back({{f[0], f[1], f[2]}, &mat.wire, lightValue(30.0f)});
  }
  scene.batches.push_back(std::move(wire));
}

void addGlass(Scene& scene, Materials& mat) {
  // A pane of tinted glass in front of the sphere and the panels, drawn last:
  // the screen door lets part of what is behind it through.
  Batch glass;
  glass.slot = kPolygonFlatScreenDoor;
  const Vec3 centre = {1.0f, 0.95f, 0.2f};
  const float yaw = 0.2f;
  const Vec3 corners[4] = {
      {-1.3f, -0.95f, 0}, {-1.3f, 0.95f, 0}, {1.3f, 0.95f, 0}, {1.3f, -0.95f, 0}};
  Face pane{{}, &mat.glass, 0};
  for (const Vec3& c : corners) {
    pane.indices.push_back(glass.addVertex(centre + rotateY(c, yaw), 0));
  }
  pane.light = lightValue(25.0f);  // glass catches the light whatever its angle
  glass.faces.push_back(std::move(pane));
  scene.batches.push_back(std::move(glass));
}

void buildScene(Scene& scene, Materials& mat, const Matrix& camera) {
  scene.lighting.eye = scene.eye;
  scene.lighting.toKey = normalise(Vec3{-0.25f, 0.5f, -0.8f});
  scene.lighting.keyStrength = 0.85f;
  scene.lighting.lamp = {1.0f, 6.5f, 3.8f};
  const float horizon = projectedRow(camera, {scene.target.x, 0.0f, kFloorFarZ});
  addSky(scene, mat, horizon);
  addFloor(scene, mat);
  addCubeAndSphere(scene, mat);
  addPanelsAndWireframe(scene, mat);
  addGlass(scene, mat);
}

// ---------------------------------------------------------------------------
// The host's session with the driver: everything it acquires, released in
// reverse order whatever happens.

struct HostRaster {
  Raster raster;
  Image image;
};

struct Session {
  void* library = nullptr;
  OmdevFn omdev = nullptr;
  HostContext host{};
  bool opened = false;
  HostRaster raster{};
  bool rasterCreated = false;
  HWND window = nullptr;
  HDC windowDc = nullptr;

  ~Session() {
    if (windowDc) ReleaseDC(window, windowDc);
    if (window) winsimDestroyWindow(window);
    if (rasterCreated) host.device.rasterDestroy(&raster.raster);
    host.firstRaster = nullptr;
    if (opened && host.device.deviceClose) host.device.deviceClose(0);
    if (library) dlclose(library);
  }
};

int fail(const char* what) {
  std::fprintf(stderr, "scene: %s\n", what);
  return 1;
}

std::filesystem::path driverPath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) self = std::filesystem::canonical(argv0, error);
  if (error) return {};
  return self.parent_path().parent_path() / "lib" / "libZADI8Z20.so";
}

// The colour word of an RGB colour, through rendererControl code 1.
int32_t colourWord(DeviceRecord* device, float red, float green, float blue) {
  float rgb[3] = {red, green, blue};
  return device->deviceControl(kControlColourWord, 0, rgb, static_cast<int32_t>(sizeof rgb));
}

void setMaterial(MaterialRecord& material, DeviceRecord* device, float r, float g, float b,
                 uint8_t opacity = 255) {
  material.colour = colourWord(device, r, g, b);
  material.opacity = opacity;
}

struct Drawn {
  int triangles = 0;
  int primitives = 0;
};

// Everything between loading the driver and saving the window; the session
// releases what was acquired on every path out.
int renderScene(const char* argv0, const std::string& output, Drawn& drawn) {
  Session session;

  // Load the driver and find its entry point, as the host library does.
  const std::filesystem::path path = driverPath(argv0);
  if (path.empty()) return fail("cannot find this program's own path");
  session.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!session.library) {
    std::fprintf(stderr, "scene: cannot load %s: %s\n", path.c_str(), dlerror());
    return 1;
  }
  session.omdev = reinterpret_cast<OmdevFn>(dlsym(session.library, "_omdev"));
  if (!session.omdev) return fail("the driver has no _omdev export");

  HostContext& host = session.host;
  host.darkColour[0] = 0x0400;  // level 0 fades toward a deep blue-black
  host.darkColour[1] = 0x0500;
  host.darkColour[2] = 0x1000;
  char names[24] = {};
  session.omdev(nullptr, names, &host);
  bool listed = false;
  for (const char* name = std::strtok(names, ";"); name; name = std::strtok(nullptr, ";")) {
    if (std::strcmp(name, "MSWindows") == 0) listed = true;
  }
  if (!listed) return fail("the driver does not list the \"MSWindows\" device");
  const OpenerFn opener = session.omdev("MSWindows", nullptr, &host);
  if (!opener) return fail("the driver has no opener for \"MSWindows\"");
  DeviceRecord* device = &host.device;
  opener(device);
  if (!device->deviceOpen || device->deviceOpen(device, 0, 0, nullptr) != 1) {
    return fail("the \"MSWindows\" device did not open");
  }
  session.opened = true;
  if (device->depth != 8) return fail("the device opened with rasters that are not 8-bit");

  // The window and the raster, placed at the window's top-left corner.
  session.window = winsimCreateWindow(kWidth, kHeight);
  session.windowDc = session.window ? GetDC(session.window) : nullptr;
  if (!session.windowDc) return fail("the simulated platform gave no window");
  Raster& raster = session.raster.raster;
  raster.width = kWidth;
  raster.height = kHeight;
  raster.needsStorage = 1;
  raster.image = &session.raster.image;
  raster.next = host.firstRaster;
  host.firstRaster = &raster;
  if (device->rasterCreate(&raster, kWidth, kHeight) != 1) {
    return fail("the driver could not create a 640 x 480 raster");
  }
  session.rasterCreated = true;

  // Perspective camera: X / Z and Y / Z from 0 to 1 cover the raster; the
  // depth term is zero at the far plane and grows toward the near one,
  // leaving headroom below 2^31 for the depth steps.
  raster.projection = 1;
  raster.scaleX = static_cast<float>(kWidth) * 65536.0f;
  raster.scaleY = static_cast<float>(kHeight) * 65536.0f;
  raster.nearZ = kNear;
  raster.farZ = kFar;
  raster.depthOrigin = kFar;
  raster.depthScale = 1.6e9f / (kFar / kNear - 1.0f);

  // Materials: colour words chosen by the driver, then a palette made of
  // the ramps they name.
  Materials mat;
  setMaterial(mat.sky, device, 0.3f, 0.45f, 1.0f);
  setMaterial(mat.stars, device, 0.9f, 0.9f, 0.9f);
  setMaterial(mat.moon, device, 1.0f, 0.9f, 0.55f);
  setMaterial(mat.tileLight, device, 0.9f, 0.85f, 0.7f);
  setMaterial(mat.tileDark, device, 0.2f, 0.5f, 0.55f);
  setMaterial(mat.cube, device, 1.0f, 0.35f, 0.1f);
  setMaterial(mat.sphere, device, 0.15f, 0.45f, 1.0f);
  setMaterial(mat.panelA, device, 1.0f, 0.85f, 0.1f);
  setMaterial(mat.panelB, device, 0.85f, 0.15f, 0.9f);
  setMaterial(mat.wire, device, 1.0f, 1.0f, 1.0f);
  setMaterial(mat.helix, device, 0.3f, 1.0f, 0.3f);
  setMaterial(mat.glass, device, 0.5f, 0.9f, 1.0f, 100);
  std::vector<int32_t> colourWords;
  for (const MaterialRecord* m : mat.all()) colourWords.push_back(m->colour);
  if (!loadPalette(device, colourWords, host)) return fail("the driver refused the palette");

  // The clear colour as a device colour; paletteChanged brings the raster's
  // colour table and the colour's palette index up to date.
  const int32_t background[3] = {0x0600, 0x0800, 0x2000};
  raster.colourValue = static_cast<int32_t>(device->colourToPixel(background));
  device->paletteChanged(&raster);

  device->renderBegin(&raster, 0);
  PixelRect all = {0, 0, kWidth, kHeight};
  device->fillRect(&raster, &all);
  device->clearDepthRect(&all);

  Scene scene;
  const Matrix camera = cameraMatrix(scene.eye, scene.target, scene.fov);
  buildScene(scene, mat, camera);
  HostRenderer renderer(device, &raster, camera);
  for (const Batch& batch : scene.batches) renderer.draw(batch);

  if (!device->rasterShow(&raster, &all, session.windowDc)) {
    return fail("rasterShow could not copy the raster into the window");
  }
  const std::filesystem::path target(output);
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  if (!winsimSaveWindow(session.window, output.c_str())) {
    std::fprintf(stderr, "scene: could not write %s\n", output.c_str());
    return 1;
  }
  drawn.triangles = renderer.triangles();
  drawn.primitives = renderer.primitives();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output = "out/scene.png";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(argv[0]);
      return 0;
    }
    if (std::strcmp(argv[i], "--output") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "scene: --output needs a path\n");
        return 2;
      }
      output = argv[++i];
      continue;
    }
    std::fprintf(stderr, "scene: unknown argument %s\n", argv[i]);
    usage(argv[0]);
    return 2;
  }

  winsimReset();  // NT 4.0, 640 x 480 at 8 bits, a palette device
  Drawn drawn;
  const int result = renderScene(argv[0], output, drawn);
  if (result != 0) return result;
  // With the raster destroyed and the device closed, nothing may be left.
  const int left = winsimLiveObjects(nullptr);
  if (left != 0) {
    std::fprintf(stderr, "scene: %d simulated objects were left after the device closed\n", left);
    return 1;
  }
  std::printf("wrote %s (%d x %d, %d triangles in %d primitives)\n", output.c_str(), kWidth,
              kHeight, drawn.triangles, drawn.primitives);
  return 0;
}
