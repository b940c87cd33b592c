// The host's clipping against the driver's view volume and its facing test,
// as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/lib/clip.h"

namespace {

using zhost::ClipVertex;
using zhost::Facing;
using zhost::ViewVolume;

constexpr float kNear = 1.0f;
constexpr float kFar = 50.0f;

bool insideVolume(const ClipVertex& p, const ViewVolume& v) {
  const float side = v.parallel ? 1.0f : p.z;
  return p.x >= 0.0f && p.x <= side && p.y >= 0.0f && p.y <= side && p.z >= v.nearZ &&
         p.z <= v.farZ;
}

// How far a corner is from a plane of the volume (0 left ... 5 far).
float fromPlane(int plane, const ClipVertex& p, const ViewVolume& v) {
  const float side = v.parallel ? 1.0f : p.z;
  const float d[6] = {p.x, side - p.x, p.y, side - p.y, p.z - v.nearZ, v.farZ - p.z};
  return d[plane];
}

TEST(ClipPolygon, APolygonCrossingEachPlaneKeepsOnlyCornersInsideTheVolume) {
  // One triangle per plane: two corners well inside, one beyond that plane.
  // Perspective corners are given at depth 10 as fractions of Z.
  const struct {
    const char* name;
    int plane;
    bool parallel;
    ClipVertex outside;
  } cases[] = {
      {"perspective left", 0, false, {-4.0f, 5.0f, 10.0f, 0, 0, 0}},
      {"perspective right", 1, false, {14.0f, 5.0f, 10.0f, 0, 0, 0}},
      {"perspective top", 2, false, {5.0f, -4.0f, 10.0f, 0, 0, 0}},
      {"perspective bottom", 3, false, {5.0f, 14.0f, 10.0f, 0, 0, 0}},
      {"perspective near", 4, false, {0.1f, 0.1f, 0.2f, 0, 0, 0}},
      {"perspective far", 5, false, {40.0f, 40.0f, 80.0f, 0, 0, 0}},
      {"parallel left", 0, true, {-0.6f, 0.5f, 10.0f, 0, 0, 0}},
      {"parallel right", 1, true, {1.7f, 0.5f, 10.0f, 0, 0, 0}},
      {"parallel top", 2, true, {0.5f, -0.3f, 10.0f, 0, 0, 0}},
      {"parallel bottom", 3, true, {0.5f, 1.9f, 10.0f, 0, 0, 0}},
      {"parallel near", 4, true, {0.5f, 0.5f, -3.0f, 0, 0, 0}},
      {"parallel far", 5, true, {0.5f, 0.5f, 90.0f, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewVolume volume{c.parallel, kNear, kFar};
    const float s = c.parallel ? 0.1f : 1.0f;  // parallel x, y are 0 to 1
    // Lights 0 inside, 65536 at the outside corner, to see the interpolation.
    std::vector<ClipVertex> polygon = {
        {3.0f * s, 3.0f * s, 10.0f, 0, 0, 0}, {6.0f * s, 4.0f * s, 12.0f, 0, 0, 0}, c.outside};
    polygon[2].light = 65536.0f;
    ASSERT_FALSE(insideVolume(polygon[2], volume));
    std::vector<ClipVertex> scratch;
    zhost::clipPolygon(polygon, volume, scratch);
    ASSERT_EQ(polygon.size(), 4u) << "the outside corner is replaced by two on the plane";
    int onPlane = 0;
    for (const ClipVertex& p : polygon) {
      EXPECT_TRUE(insideVolume(p, volume)) << p.x << ", " << p.y << ", " << p.z;
      if (fromPlane(c.plane, p, volume) == 0.0f) {
        ++onPlane;
        EXPECT_GT(p.light, 0.0f);
        EXPECT_LT(p.light, 65536.0f);
      }
    }
    EXPECT_EQ(onPlane, 2);
  }
}

TEST(ClipPolygon, APolygonWhollyOutsideOrAcrossTheWholeVolumeComesOutRight) {
  const ViewVolume volume{false, kNear, kFar};
  std::vector<ClipVertex> scratch;
  // Behind the camera: nothing is left.
  std::vector<ClipVertex> behind = {{0, 0, -5, 0, 0, 0}, {1, 0, -5, 0, 0, 0}, {0, 1, -6, 0, 0, 0}};
  zhost::clipPolygon(behind, volume, scratch);
  EXPECT_TRUE(behind.empty());
  // A floor-like quad reaching past every side, in front of and behind the
  // eye: what remains lies inside, with corners on the side planes.
  std::vector<ClipVertex> floor = {{-100, 8, -20, 0, 0, 0},
                                   {-100, 8, 100, 0, 0, 0},
                                   {100, 8, 100, 0, 0, 0},
                                   {100, 8, -20, 0, 0, 0}};
  zhost::clipPolygon(floor, volume, scratch);
  ASSERT_GE(floor.size(), 3u);
  for (const ClipVertex& p : floor)
    EXPECT_TRUE(insideVolume(p, volume)) << p.x << ", " << p.y << ", " << p.z;
}

VertexRecord corner(float x, float y, float z) {
  VertexRecord v{};
  v.cameraX = x;
  v.cameraY = y;
  v.cameraDepth = z;
  return v;
}

TEST(CameraFacing, TheWindingSeenOnTheScreenDecidesTheSide) {
  // Camera space: screen x = X / Z, screen y = Y / Z, y downward. The driver
  // draws counter-clockwise triangles as seen: those are the front.
  const struct {
    const char* name;
    bool parallel;
    VertexRecord a, b, c;
    Facing facing;
  } cases[] = {
      {"perspective, counter-clockwise", false, corner(1, 1, 2), corner(1, 3, 4), corner(3, 3, 4),
       Facing::Front},
      {"perspective, clockwise", false, corner(1, 1, 2), corner(3, 3, 4), corner(1, 3, 4),
       Facing::Back},
      {"perspective, edge on", false, corner(1, 1, 2), corner(2, 2, 4), corner(3, 3, 6),
       Facing::Degenerate},
      // Tilted steeply away, yet counter-clockwise as seen.
      {"perspective, steep", false, corner(1, 1, 2), corner(10, 40, 50), corner(30, 40, 50),
       Facing::Front},
      {"parallel, counter-clockwise", true, corner(0.1f, 0.1f, 5), corner(0.1f, 0.9f, 9),
       corner(0.9f, 0.9f, 2), Facing::Front},
      {"parallel, clockwise", true, corner(0.1f, 0.1f, 5), corner(0.9f, 0.9f, 2),
       corner(0.1f, 0.9f, 9), Facing::Back},
      {"parallel, edge on", true, corner(0.5f, 0.1f, 5), corner(0.5f, 0.5f, 9),
       corner(0.5f, 0.9f, 2), Facing::Degenerate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VertexRecord a = c.a, b = c.b, cc = c.c;
    VertexRecord* corners[3] = {&a, &b, &cc};
    EXPECT_EQ(zhost::cameraFacing(corners, 3, c.parallel), c.facing);
    // The same polygon listed from another corner faces the same way.
    VertexRecord* turned[3] = {&b, &cc, &a};
    EXPECT_EQ(zhost::cameraFacing(turned, 3, c.parallel), c.facing);
  }
}

}  // namespace

namespace {

TEST(ScreenFacing, TheIntegerCornersDecideAsTheRasterisersDo) {
  // Corners in 16.16: the fractions are dropped, as the driver's
  // triangle setup drops them, so a thin triangle can turn or flatten.
  const struct {
    const char* name;
    double x[3], y[3];
    zhost::Facing facing;
  } cases[] = {
      {"counter-clockwise on the screen", {10, 0, 20}, {0, 10, 10}, zhost::Facing::Front},
      {"clockwise", {10, 20, 0}, {0, 10, 10}, zhost::Facing::Back},
      {"on one row", {0, 5, 9}, {3, 3, 3}, zhost::Facing::Degenerate},
      {"counter-clockwise in fractions, on one line in whole pixels",
       {1.9, 2.2, 3.1},
       {1.1, 2.9, 3.8},
       zhost::Facing::Degenerate},
      {"counter-clockwise in fractions, clockwise in whole pixels",
       {171.028, 172.158, 171.889},
       {271.594, 274.976, 272.499},
       zhost::Facing::Back},
      {"negative coordinates floor downward",
       {-0.5, -10.5, 9.5},
       {-0.5, 9.5, 9.5},
       zhost::Facing::Front},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VertexRecord v[3] = {};
    VertexRecord* corners[3];
    for (int k = 0; k < 3; ++k) {
      v[k].x = static_cast<int32_t>(std::floor(c.x[k] * 65536.0));
      v[k].y = static_cast<int32_t>(std::floor(c.y[k] * 65536.0));
      corners[k] = &v[k];
    }
    EXPECT_EQ(zhost::screenFacing(corners, 3), c.facing);
  }
}

}  // namespace
