// The built-in scene: a night garden of simple shapes that together use
// every drawing operation: a dithered sky and stars drawn without depth, a
// perspective-textured floor, a smooth-lit textured ball, a flat-shaded
// cube, a smooth sphere, a two-sided ribbon, a screen-door glass pane, a
// wireframe octahedron, a helix polyline and a ring of points.
#include <cmath>
#include <cstdint>

#include "host/lib/scene.h"
#include "host/lib/shapes.h"

namespace zhost {

namespace {

// Both the camera's far plane and the base for the backdrop depths: the sky lies at 0.95 of it
// (114) and the stars at 0.9 (108), so both stay inside the view volume if it changes.
constexpr float kFar = 120.0f;

}  // namespace

// Terracotta and cream tiles with darker grout: 8 x 8 tiles of 16 texels.
RgbImage tilePicture() {
  // The tile count is even in both directions and the grout sits on the first row and column of a
  // tile, so copies laid side by side continue the checker pattern and the grout without a seam.
  RgbImage picture;
  picture.width = picture.height = 128;
  picture.rgb.resize(128 * 128 * 3);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Rows follow one another without padding, three bytes to a texel: x = 2, y = 1 starts at
      // byte 3 * (128 + 2) = 390.
      uint8_t* c = &picture.rgb[3 * (static_cast<size_t>(y) * 128 + x)];
      const bool grout = (x % 16) == 0 || (y % 16) == 0;
      const bool warm = ((x / 16) + (y / 16)) % 2 == 0;
      // A repeatable speckle from -4 to 4: x = 1, y = 1 gives 20 % 9 - 4 = -2. The base colours
      // lie between 52 and 232, so the sums stay within 48 to 236 and the casts to a byte cannot
      // wrap.
      const int grain = ((x * 7 + y * 13) % 9) - 4;
      int r = warm ? 190 : 232, g = warm ? 92 : 212, b = warm ? 52 : 168;
      if (grout) r = 70, g = 60, b = 55;
      c[0] = static_cast<uint8_t>(r + grain);
      c[1] = static_cast<uint8_t>(g + grain);
      c[2] = static_cast<uint8_t>(b + grain);
    }
  }
  return picture;
}

// A beach ball: six coloured segments around, white caps; 256 x 128, so
// the driver resamples it.
RgbImage ballPicture() {
  static const uint8_t kSegments[6][3] = {{230, 40, 40},  {250, 210, 40}, {40, 160, 70},
                                          {40, 110, 230}, {250, 130, 30}, {150, 60, 200}};
  RgbImage picture;
  picture.width = 256;
  picture.height = 128;
  picture.rgb.resize(256 * 128 * 3);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 256; ++x) {
      uint8_t* c = &picture.rgb[3 * (static_cast<size_t>(y) * 256 + x)];
      // Both caps are 14 rows high: rows 0 to 13 and 114 to 127.
      const bool cap = y < 14 || y >= 114;
      // Multiplying before dividing spreads the 256 columns over six segments of 42 or 43 columns.
      // Column 42 gives 252 / 256 = 0, column 43 gives 258 / 256 = 1, and the last column gives
      // 1530 / 256 = 5, so the index stays inside the table.
      const uint8_t* s = kSegments[(x * 6) / 256];
      c[0] = cap ? 245 : s[0];
      c[1] = cap ? 245 : s[1];
      c[2] = cap ? 240 : s[2];
    }
  }
  return picture;
}

namespace {

// A backdrop quad over the whole raster at camera depth z, its top rows at
// level `top` fading to `bottom`.
void addSky(Scene& scene, uint32_t material) {
  SceneObject sky;
  sky.name = "sky";
  sky.backdrop = true;
  sky.mesh.cameraSpace = true;
  const float z = kFar * 0.95f;
  Mesh& m = sky.mesh;
  // Counter-clockwise on the screen: top-left, bottom-left, bottom-right, top-right.
  const uint32_t a = m.addVertex({0, 0, z});
  const uint32_t b = m.addVertex({0, z, z});
  const uint32_t c = m.addVertex({z, z, z});
  const uint32_t d = m.addVertex({z, 0, z});
  // One level per vertex, in the order they were added: a and d are the top corners at 5, b and c
  // the bottom ones at 22.
  m.levels = {5.0f, 22.0f, 22.0f, 5.0f};
  m.addFace({a, b, c, d}, material);
  scene.objects.push_back(std::move(sky));

  SceneObject stars;
  stars.name = "stars";
  stars.backdrop = true;
  stars.mesh.cameraSpace = true;
  stars.mesh.primitive = Primitive::Points;
  // A fixed seed gives the same stars on every run, so pictures can be compared.
  uint32_t seed = 20240601u;
  auto next = [&seed]() {
    // Unsigned arithmetic wraps by definition, which this generator relies on. Dropping the low 8
    // bits leaves 24, which a float holds exactly, so the result is at least 0 and stays below 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  std::vector<uint32_t> points;
  const float sz = kFar * 0.9f;
  for (int i = 0; i < 120; ++i) {
    // Keeps the stars off the raster's edges and in its upper part, with y from 0.01 to below
    // 0.46. A star takes three draws in a fixed order, x, y and level, so an extra draw would move
    // the later stars.
    const float x = 0.01f + 0.98f * next(), y = 0.01f + 0.45f * next();
    points.push_back(stars.mesh.addVertex({x * sz, y * sz, sz}));
    stars.mesh.levels.push_back(16.0f + 15.0f * next());
  }
  // Relies on the star material having been added directly after the sky material, as builtinScene
  // does.
  stars.mesh.addFace(points, material + 1);
  scene.objects.push_back(std::move(stars));
}

Material named(const char* name, Rgb colour) {
  Material m;
  m.name = name;
  m.colour = colour;
  return m;
}

SceneObject object(const char* name, Mat4 model) {
  SceneObject o;
  o.name = name;
  o.model = model;
  return o;
}

}  // namespace

// Sets the camera, lighting and clear colour outright but appends the objects, so it is meant to
// be given an empty scene.
void builtinScene(Scene* scene) {
  Scene& s = *scene;
  s.camera.eye = {0.0f, 4.6f, -11.0f};
  s.camera.target = {0.0f, 1.2f, 2.5f};
  s.camera.horizontalFov = 62.0f * kPi / 180.0f;
  s.camera.nearZ = 0.5f;
  s.camera.farZ = kFar;
  // Used only by a parallel camera; this one keeps the default perspective, where horizontalFov
  // sets the width.
  s.camera.viewWidth = 16.0f;
  s.lighting.ambient = 0.3f;
  s.lighting.lights = {{normalise({-0.4f, 0.8f, -0.5f}), 0.75f},
                       {normalise({0.6f, 0.3f, 0.4f}), 0.25f}};
  s.clear = {0.02f, 0.03f, 0.1f};

  Material sky = named("sky", {0.3f, 0.45f, 1.0f});
  sky.depthTested = false;
  Material star = named("star", {0.9f, 0.9f, 0.85f});
  star.depthTested = false;
  // These two additions must stay adjacent and in this order, because addSky reaches the star
  // material as this index plus one.
  const uint32_t skyMaterial = s.addMaterial(sky);
  s.addMaterial(star);
  addSky(s, skyMaterial);

  Material tiles = named("floor tiles", {0.85f, 0.6f, 0.45f});
  tiles.texture = s.addTexture(tilePicture(), "floor tiles");
  tiles.textureName = "floor tiles";
  SceneObject floor = object("floor", Mat4{});
  addGrid(floor.mesh, {-24, 0, -24}, {24, 0, 24}, 16, 16, 12.0f, s.addMaterial(tiles));
  s.objects.push_back(std::move(floor));

  Material ball = named("beach ball", {0.9f, 0.5f, 0.3f});
  ball.texture = s.addTexture(ballPicture(), "beach ball");
  ball.textureName = "beach ball";
  // Rotation comes first in the product, so the ball turns about its own centre before it is moved
  // into place. The ring of points below uses the same translation.
  SceneObject ballObject = object("beach ball", rotationY(0.4f) * translation({0.0f, 1.4f, 4.0f}));
  addSphere(ballObject.mesh, 1.4f, 14, 24, s.addMaterial(ball));
  s.objects.push_back(std::move(ballObject));

  Material cube = named("cube", {1.0f, 0.35f, 0.1f});
  cube.shading = Shading::Flat;
  SceneObject cubeObject =
      object("cube", rotationY(0.6f) * rotationX(-0.15f) * translation({-3.6f, 1.05f, 2.2f}));
  addBox(cubeObject.mesh, {1.0f, 1.0f, 1.0f}, s.addMaterial(cube));
  s.objects.push_back(std::move(cubeObject));

  Material sphere = named("sphere", {0.15f, 0.45f, 1.0f});
  SceneObject sphereObject = object("sphere", translation({3.6f, 1.1f, 2.0f}));
  addSphere(sphereObject.mesh, 1.1f, 16, 28, s.addMaterial(sphere));
  s.objects.push_back(std::move(sphereObject));

  // A ribbon waving behind the others, seen from both sides as the camera turns.
  Material ribbon = named("ribbon", {0.85f, 0.15f, 0.9f});
  ribbon.twoSided = true;
  SceneObject ribbonObject = object("ribbon", Mat4{});
  {
    Mesh& m = ribbonObject.mesh;
    const int columns = 24, rows = 4;
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    // Both loops include their upper bound: 24 by 4 quads need 25 by 5 vertices, stored row by row
    // from the bottom.
    for (int j = 0; j <= rows; ++j) {
      for (int i = 0; i <= columns; ++i) {
        const float t = static_cast<float>(i) / columns;
        const float x = -5.0f + 10.0f * t;
        const float z = 8.5f + 0.9f * std::sin(t * 2.0f * kPi * 1.5f);
        const float slope = 0.9f * 2.0f * kPi * 1.5f / 10.0f * std::cos(t * 2.0f * kPi * 1.5f);
        m.addVertex({x, 0.8f + 2.4f * static_cast<float>(j) / rows, z},
                    normalise({-slope, 0.0f, -1.0f}));
      }
    }
    const uint32_t material = s.addMaterial(ribbon);
    const uint32_t across = columns + 1;
    for (uint32_t j = 0; j < static_cast<uint32_t>(rows); ++j) {
      for (uint32_t i = 0; i < static_cast<uint32_t>(columns); ++i) {
        // Rows are 25 vertices apart, so with first = 0, j = 1 and i = 2 the quad is 27, 28, 53,
        // 52. That order runs bottom-left, bottom-right, top-right, top-left as seen from the
        // camera's side, which is counter-clockwise and so the front.
        const uint32_t a = first + j * across + i;
        m.addFace({a, a + 1, a + across + 1, a + across}, material);
      }
    }
  }
  s.objects.push_back(std::move(ribbonObject));

  Material wire = named("wire", {1.0f, 1.0f, 1.0f});
  wire.shading = Shading::Flat;
  wire.glow = 30.0f;
  SceneObject wireObject = object(
      "wire octahedron", rotationX(0.3f) * rotationY(0.5f) * translation({-3.6f, 3.6f, 2.2f}));
  wireObject.mesh.primitive = Primitive::Outlines;
  addOctahedron(wireObject.mesh, 0.8f, s.addMaterial(wire));
  s.objects.push_back(std::move(wireObject));

  Material helix = named("helix", {0.3f, 1.0f, 0.3f});
  helix.shading = Shading::Flat;
  helix.glow = 26.0f;
  // The same translation as the sphere's, so the helix winds around it; move the two together.
  SceneObject helixObject = object("helix", translation({3.6f, 1.1f, 2.0f}));
  helixObject.mesh.primitive = Primitive::Polylines;
  addHelix(helixObject.mesh, 1.55f, -1.0f, 3.0f, 3.25f, 160, s.addMaterial(helix));
  s.objects.push_back(std::move(helixObject));

  Material beads = named("beads", {1.0f, 0.9f, 0.4f});
  beads.shading = Shading::Flat;
  beads.glow = 29.0f;
  SceneObject ring = object("ring of points", translation({0.0f, 1.4f, 4.0f}));
  {
    Mesh& m = ring.mesh;
    m.primitive = Primitive::Points;
    std::vector<uint32_t> points;
    // Stops at 95, since k = 96 would repeat the first point. The points are 3.75 degrees apart.
    for (int k = 0; k < 96; ++k) {
      const float a = 2.0f * kPi * static_cast<float>(k) / 96.0f;
      // A circle of radius 2.1 whose height ripples three times per turn. The horizontal radius
      // keeps p away from zero, so it can be normalised into an outward direction.
      const Vec3 p = {2.1f * std::cos(a), 0.25f * std::sin(3.0f * a), 2.1f * std::sin(a)};
      points.push_back(m.addVertex(p, normalise(p)));
    }
    m.addFace(points, s.addMaterial(beads));
  }
  s.objects.push_back(std::move(ring));

  // Last: the glass lets part of what is behind it through.
  Material glass = named("glass", {0.5f, 0.9f, 1.0f});
  glass.opacity = 0.4f;
  glass.shading = Shading::Flat;
  glass.twoSided = true;
  glass.glow = 25.0f;
  SceneObject pane = object("glass pane", rotationY(0.3f) * translation({1.6f, 1.25f, -1.2f}));
  {
    // The pane reaches 1.0 above and below its centre at height 1.25, so it spans 0.25 to 2.25 and
    // clears the floor; turning it about y does not alter that.
    Mesh& m = pane.mesh;
    const uint32_t a = m.addVertex({-1.3f, -1.0f, 0});
    const uint32_t b = m.addVertex({1.3f, -1.0f, 0});
    const uint32_t c = m.addVertex({1.3f, 1.0f, 0});
    const uint32_t d = m.addVertex({-1.3f, 1.0f, 0});
    m.addFace({a, b, c, d}, s.addMaterial(glass));
  }
  s.objects.push_back(std::move(pane));
}

}  // namespace zhost
