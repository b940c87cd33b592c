// A frame of our host library through the real driver library: which
// polygons are drawn, clipped, culled or rejected, and what reaches the
// raster.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/lib/host.h"
#include "tests/host/opened_device.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A square of side 2 around `centre`, in the plane facing -z (toward a
// camera on the -z side), or facing away when `away`.
zhost::Mesh square(zhost::Vec3 centre, bool away) {
  zhost::Mesh mesh;
  const zhost::Vec3 n = {0, 0, away ? 1.0f : -1.0f};
  const uint32_t a = mesh.addVertex(centre + zhost::Vec3{-1, -1, 0}, n);
  const uint32_t b = mesh.addVertex(centre + zhost::Vec3{1, -1, 0}, n);
  const uint32_t c = mesh.addVertex(centre + zhost::Vec3{1, 1, 0}, n);
  const uint32_t d = mesh.addVertex(centre + zhost::Vec3{-1, 1, 0}, n);
  if (away) {
    mesh.addFace({a, d, c, b}, 0);
  } else {
    mesh.addFace({a, b, c, d}, 0);
  }
  return mesh;
}

// A floor under the camera reaching behind it: it crosses the near plane.
zhost::Mesh floorUnderfoot() {
  zhost::Mesh mesh;
  const uint32_t a = mesh.addVertex({-3, -1, -8}, {0, 1, 0});
  const uint32_t b = mesh.addVertex({3, -1, -8}, {0, 1, 0});
  const uint32_t c = mesh.addVertex({3, -1, 6}, {0, 1, 0});
  const uint32_t d = mesh.addVertex({-3, -1, 6}, {0, 1, 0});
  mesh.addFace({a, b, c, d}, 0);  // counter-clockwise seen from above
  return mesh;
}

class HostFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openOnFreshMachine(&device_));
    raster_ = std::make_unique<zhost::Raster>(device_, kWidth, kHeight);
    ASSERT_TRUE(raster_->ok());
    // The palette holds the ramp of the one colour drawn.
    zhost::Material orange;
    orange.colour = {1, 0.5f, 0.2f};
    scene_.addMaterial(orange);
    ASSERT_TRUE(sceneIsPrepared(device_, scene_));
    raster_->setClearColour({0, 0, 0});
    camera_.eye = {0, 0, -5};
    camera_.target = {0, 0, 0};
    camera_.nearZ = 1.0f;
    camera_.farZ = 40.0f;
  }
  void TearDown() override { raster_.reset(); }

  // Pixels that differ from the clear colour.
  int drawnPixels() {
    const Image* image = raster_->record()->image;
    const uint8_t clear = image->pixels[0];
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = image->pixels + static_cast<intptr_t>(y) * image->stride;
      for (int x = 0; x < kWidth; ++x) drawn += row[x] != clear;
    }
    return drawn;
  }

  zhost::Device device_;
  zhost::Scene scene_;
  std::unique_ptr<zhost::Raster> raster_;
  zhost::Camera camera_;
};

TEST_F(HostFrame, PolygonsAreAcceptedClippedCulledOrRejectedAsTheyLie) {
  const struct {
    const char* name;
    zhost::Mesh mesh;
    bool twoSided;
    bool parallel;
    int64_t primitives, clipped, culled, rejected;
    bool drawn;
  } cases[] = {
      {"in front, facing the camera", square({0, 0, 0}, false), false, false, 1, 0, 0, 0, true},
      {"facing away, one-sided", square({0, 0, 0}, true), false, false, 0, 0, 1, 0, false},
      {"facing away, two-sided", square({0, 0, 0}, true), true, false, 1, 0, 0, 0, true},
      {"across the left edge", square({-2.6f, 0, 0}, false), false, false, 1, 1, 0, 0, true},
      {"across the near plane", floorUnderfoot(), false, false, 1, 1, 0, 0, true},
      {"behind the camera", square({0, 0, -9}, true), false, false, 0, 0, 0, 1, false},
      {"beyond the far plane", square({0, 0, 60}, false), false, false, 0, 0, 0, 1, false},
      {"parallel, in front", square({0, 0, 0}, false), false, true, 1, 0, 0, 0, true},
      {"parallel, across the top", square({0, 3.2f, 0}, false), false, true, 1, 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<zhost::Material> materials = scene_.materials;
    materials[0].twoSided = c.twoSided;
    materials[0].prepare(device_, false);
    zhost::Camera camera = camera_;
    camera.parallel = c.parallel;
    camera.viewWidth = 8.0f;
    zhost::Frame frame(device_, *raster_);
    frame.setCamera(camera);
    frame.begin();
    frame.draw(c.mesh, zhost::Mat4{}, materials);
    EXPECT_EQ(frame.counts().primitives, c.primitives);
    EXPECT_EQ(frame.counts().clipped, c.clipped);
    EXPECT_EQ(frame.counts().culled, c.culled);
    EXPECT_EQ(frame.counts().rejected, c.rejected);
    EXPECT_EQ(drawnPixels() > 0, c.drawn);
  }
}

// A corner that is not a number, or infinite, in camera space makes no
// polygon worth clipping: the whole polygon is rejected before the clipper
// (whose cuts would turn it into corners the driver cannot draw), and the
// finite corners around it keep the frame drawing.
TEST_F(HostFrame, PolygonsWithCornersNotFiniteInCameraSpaceAreRejected) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const zhost::Vec3 corners[] = {{inf, 2, 5},  {nan, 2, 5}, {2, 2, nan}, {2, -inf, 5},
                                 {-inf, 2, 5}, {2, 2, inf}, {2, 2, -inf}};
  for (const zhost::Vec3& bad : corners) {
    SCOPED_TRACE(testing::Message() << "(" << bad.x << ", " << bad.y << ", " << bad.z << ")");
    for (bool twoSided : {false, true}) {
      std::vector<zhost::Material> materials = scene_.materials;
      materials[0].twoSided = twoSided;
      materials[0].prepare(device_, false);
      zhost::Mesh mesh;
      mesh.cameraSpace = true;
      const uint32_t a = mesh.addVertex(bad);
      const uint32_t b = mesh.addVertex({3, 3, 5});
      const uint32_t c = mesh.addVertex({1, 4, 5});
      mesh.addFace({a, b, c}, 0);
      mesh.addFace({a, c, b}, 0);
      // A polygon beside them that is drawn.
      const uint32_t d = mesh.addVertex({1, 1, 4});
      const uint32_t e = mesh.addVertex({1, 3, 4});
      const uint32_t f = mesh.addVertex({3, 1, 4});
      mesh.addFace({d, e, f}, 0);
      zhost::Frame frame(device_, *raster_);
      frame.setCamera(camera_);
      frame.begin();
      frame.draw(mesh, zhost::Mat4{}, materials);
      EXPECT_EQ(frame.counts().rejected, 2);
      EXPECT_EQ(frame.counts().clipped, 0);
      EXPECT_EQ(frame.counts().primitives, 1);
      EXPECT_GT(drawnPixels(), 0);
    }
  }
}

// Finite corners at the ends of the float's range: under the default camera
// the world corner (0, -3.4e38, 1) is infinite in camera space, and so
// rejected; camera-space corners (-3e38, -3e38) and (3e38, 3e38) are finite,
// but the cut of the edge between them overflows to no number, which drops
// the polygon after clipping. Nothing reaches the driver.
TEST_F(HostFrame, CornersThatClipToNoNumberDropTheirPolygon) {
  const struct {
    const char* name;
    bool cameraSpace;
    zhost::Vec3 a, b, c;
    int64_t clipped, rejected;
  } cases[] = {
      {"world corner far below", false, {0, -3.4e38f, 1}, {1, 0, 1}, {0, 1, 1}, 0, 1},
      {"camera-space corners far apart",
       true,
       {-3e38f, -3e38f, 5},
       {3e38f, 3e38f, 5},
       {1, 1e38f, 5},
       1,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<zhost::Material> materials = scene_.materials;
    materials[0].twoSided = true;
    materials[0].prepare(device_, false);
    zhost::Mesh mesh;
    mesh.cameraSpace = c.cameraSpace;
    const uint32_t a = mesh.addVertex(c.a);
    const uint32_t b = mesh.addVertex(c.b);
    const uint32_t k = mesh.addVertex(c.c);
    mesh.addFace({a, b, k}, 0);
    zhost::Frame frame(device_, *raster_);
    frame.setCamera(zhost::Camera{});
    frame.begin();
    frame.draw(mesh, zhost::Mat4{}, materials);
    EXPECT_EQ(frame.counts().primitives, 0);
    EXPECT_EQ(frame.counts().clipped, c.clipped);
    EXPECT_EQ(frame.counts().rejected, c.rejected);
  }
}

TEST_F(HostFrame, APolygonClippedAtTheLeftEdgeFillsUpToTheEdge) {
  // Half the square lies left of the view: what is drawn starts at column 0.
  zhost::Frame frame(device_, *raster_);
  frame.setCamera(camera_);
  frame.begin();
  frame.draw(square({-2.6f, 0, 0}, false), zhost::Mat4{}, scene_.materials);
  const Image* image = raster_->record()->image;
  const uint8_t* middle = image->pixels + static_cast<intptr_t>(kHeight / 2) * image->stride;
  EXPECT_NE(middle[0], image->pixels[0]) << "column 0 of the middle row is covered";
  EXPECT_EQ(middle[kWidth - 1], image->pixels[0]) << "the right edge is not";
}

TEST_F(HostFrame, PolylinesAreDrawnInRunsInsideTheVolumeThatGoOnFromCornerToCorner) {
  // A zigzag across the view: 300 corners need two records, the second
  // starting at the first one's last corner; one corner behind the camera
  // splits a line in two.
  const struct {
    const char* name;
    int corners;
    int outside;  // index of a corner moved behind the camera, or -1
    int64_t primitives;
  } cases[] = {
      {"short", 10, -1, 1},
      {"longer than a record", 300, -1, 2},
      {"one corner behind the camera", 10, 4, 2},
      {"the first corner behind the camera", 10, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::Mesh mesh;
    mesh.primitive = zhost::Primitive::Polylines;
    std::vector<uint32_t> line;
    for (int k = 0; k < c.corners; ++k) {
      const float x = -1.5f + 3.0f * static_cast<float>(k) / static_cast<float>(c.corners);
      line.push_back(mesh.addVertex({x, (k % 2) ? 0.5f : -0.5f, k == c.outside ? -20.0f : 0.0f}));
    }
    mesh.addFace(line, 0);
    zhost::Frame frame(device_, *raster_);
    frame.setCamera(camera_);
    frame.begin();
    frame.draw(mesh, zhost::Mat4{}, scene_.materials);
    EXPECT_EQ(frame.counts().primitives, c.primitives);
    EXPECT_GT(drawnPixels(), 0);
  }
}

}  // namespace
