// Framing and the view: a fitted camera shows a model's whole bounding box
// inside the raster with a margin, at any aspect, in both projections and
// in every frame of an orbit; the up axis is drawn upward and the orbit
// turns about it. Projected through the driver's own transformVertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driver/codes.h"
#include "host/lib/host.h"
#include "host/lib/view.h"
#include "tests/host/opened_device.h"

namespace {

using zhost::Vec3;

// A box off the origin, longer along x than y, deeper still along z.
zhost::Box offsetBox() {
  zhost::Box box;
  box.add({3.0f, -1.0f, 7.0f});
  box.add({7.0f, 0.5f, 13.0f});
  return box;
}

class View : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openOnFreshMachine(&device_));
    zhost::Material grey;
    scene_.addMaterial(grey);
    ASSERT_TRUE(sceneIsPrepared(device_, scene_));
  }

  // Screen positions (16.16) of world points under `camera` in a w x h
  // raster, through transformVertices with clipping; false if any is
  // outside the view volume.
  bool project(const zhost::Camera& camera, int w, int h, const std::vector<Vec3>& points,
               std::vector<VertexRecord>* out) {
    zhost::Raster raster(device_, w, h);
    EXPECT_TRUE(raster.ok());
    camera.project(*raster.record());
    const zhost::Mat4 view = camera.worldToCamera(w, h);
    out->assign(points.size(), VertexRecord{});
    for (size_t i = 0; i < points.size(); ++i) {
      (*out)[i].modelX = points[i].x;
      (*out)[i].modelY = points[i].y;
      (*out)[i].modelZ = points[i].z;
    }
    device_.record()->transformVertices(out->data(), static_cast<int32_t>(points.size()), view.m,
                                        raster.record(), kTransformClip);
    for (const VertexRecord& v : *out) {
      if (v.outcode & kOutcodeClipBits) return false;
    }
    return true;
  }

  zhost::Device device_;
  zhost::Scene scene_;
};

TEST_F(View, TheFittedBoxLiesInsideTheRasterWithAMarginAndFillsIt) {
  const struct { int width, height; } sizes[] = {{640, 480}, {1920, 1080}, {300, 600}};
  const zhost::Box box = offsetBox();
  std::vector<Vec3> corners;
  for (int k = 0; k < 8; ++k) corners.push_back(box.corner(k));
  for (const auto& size : sizes) {
    for (const bool parallel : {false, true}) {
      for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                     (parallel ? " parallel" : " perspective") + " frame " + std::to_string(frame));
        zhost::View view;
        view.parallel = parallel;
        view.elevation = 35.0f;
        const zhost::Camera camera =
            zhost::fitCamera(box, zhost::orbitView(view, frame, 8), size.width, size.height);
        std::vector<VertexRecord> projected;
        ASSERT_TRUE(project(camera, size.width, size.height, corners, &projected));
        // Each corner at least 2% of the raster's width and height from its
        // edges; the farthest out within 10% of the margin line on one axis.
        const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        float reach = 0.0f;
        for (const VertexRecord& v : projected) {
          const float x = static_cast<float>(v.x) / 65536.0f;
          const float y = static_cast<float>(v.y) / 65536.0f;
          EXPECT_GE(x, 0.02f * w);
          EXPECT_LE(x, 0.98f * w);
          EXPECT_GE(y, 0.02f * h);
          EXPECT_LE(y, 0.98f * h);
          reach = std::max({reach, std::fabs(x - w / 2) / (w / 2), std::fabs(y - h / 2) / (h / 2)});
        }
        EXPECT_GT(reach, 0.9f * (1.0f - zhost::kFrameMargin));
      }
    }
  }
}

TEST_F(View, NoPolygonOfAFittedModelIsRejectedOrClipped) {
  zhost::Mesh mesh;
  zhost::addSphere(mesh, 1.0f, 12, 24, 0);
  zhost::addBox(mesh, {2.5f, 0.3f, 0.3f}, 0);
  zhost::Mat4 model = zhost::translation({-4.0f, 2.0f, 9.0f});
  zhost::Box box;
  for (const Vec3& p : mesh.positions) box.add(zhost::transformPoint(model, p));
  const struct { int width, height; } sizes[] = {{640, 480}, {192, 108}, {120, 240}};
  for (const auto& size : sizes) {
    for (const bool parallel : {false, true}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (parallel ? " parallel" : " perspective"));
      zhost::Raster raster(device_, size.width, size.height);
      ASSERT_TRUE(raster.ok());
      zhost::Frame frame(device_, raster);
      for (int f = 0; f < 6; ++f) {
        zhost::View view;
        view.parallel = parallel;
        frame.setCamera(
            zhost::fitCamera(box, zhost::orbitView(view, f, 6), size.width, size.height));
        frame.begin();
        frame.draw(mesh, model, scene_.materials);
      }
      EXPECT_GT(frame.counts().primitives, 0);
      EXPECT_EQ(frame.counts().rejected, 0);
      EXPECT_EQ(frame.counts().clipped, 0);
    }
  }
}

TEST_F(View, ZoomNarrowsTheViewAboutTheCentre) {
  const zhost::Box box = offsetBox();
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    zhost::View view;
    view.parallel = parallel;
    zhost::View closer = view;
    closer.zoom = 2.0f;
    std::vector<VertexRecord> wide, near;
    const std::vector<Vec3> points = {box.centre(), box.centre() + Vec3{0.4f, 0.3f, 0.0f}};
    ASSERT_TRUE(project(zhost::fitCamera(box, view, 640, 480), 640, 480, points, &wide));
    ASSERT_TRUE(project(zhost::fitCamera(box, closer, 640, 480), 640, 480, points, &near));
    // The centre stays put; an offset from it doubles.
    EXPECT_NEAR(near[0].x / 65536.0, wide[0].x / 65536.0, 1.0);
    EXPECT_NEAR(near[0].y / 65536.0, wide[0].y / 65536.0, 1.0);
    EXPECT_NEAR((near[1].x - near[0].x) / 65536.0, 2.0 * (wide[1].x - wide[0].x) / 65536.0, 1.0);
    EXPECT_NEAR((near[1].y - near[0].y) / 65536.0, 2.0 * (wide[1].y - wide[0].y) / 65536.0, 1.0);
  }
}

// A model axis in world space (the importer flips z).
Vec3 world(Vec3 model) { return {model.x, model.y, -model.z}; }

TEST_F(View, TheUpAxisIsDrawnUpwardAndTheOrbitTurnsAboutIt) {
  const struct {
    const char* name;
    Vec3 axis;  // in the model file's axes
  } axes[] = {{"+x", {1, 0, 0}},  {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}},
              {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}},  {"-z", {0, 0, -1}}};
  for (const auto& a : axes) {
    zhost::View view;
    ASSERT_TRUE(zhost::parseUpAxis(a.name, &view.up)) << a.name;
    EXPECT_STREQ(zhost::upAxisName(view.up), a.name);
    // A rod along the up axis through a box centred on the origin.
    zhost::Box box;
    box.add({-1, -1, -1});
    box.add({1, 1, 1});
    const std::vector<Vec3> ends = {world(a.axis), world(a.axis * -1.0f)};
    for (const bool parallel : {false, true}) {
      view.parallel = parallel;
      for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(std::string(a.name) + (parallel ? " parallel" : " perspective") + " frame " +
                     std::to_string(f));
        std::vector<VertexRecord> p;
        ASSERT_TRUE(project(zhost::fitCamera(box, zhost::orbitView(view, f, 5), 640, 480), 640, 480,
                            ends, &p));
        // The top end above the bottom end, both on the middle column.
        EXPECT_LT(p[0].y, p[1].y - 50 * 65536);
        EXPECT_NEAR(p[0].x / 65536.0, 320.0, 1.0);
        EXPECT_NEAR(p[1].x / 65536.0, 320.0, 1.0);
      }
    }
  }
  zhost::UpAxis axis;
  EXPECT_TRUE(zhost::parseUpAxis("Z", &axis));
  EXPECT_EQ(axis, zhost::UpAxis::PlusZ);
  EXPECT_FALSE(zhost::parseUpAxis("+w", &axis));
  EXPECT_FALSE(zhost::parseUpAxis("up", &axis));
}

TEST_F(View, AzimuthAndElevationPlaceTheEye) {
  // The model axis the eye looks from, for a y-up and a z-up model.
  const struct {
    const char* up;
    float azimuth, elevation;
    Vec3 toEye;  // model axes
  } cases[] = {
      {"+y", 0, 0, {0, 0, 1}},    {"+y", 90, 0, {1, 0, 0}}, {"+y", 180, 0, {0, 0, -1}},
      {"+y", -90, 0, {-1, 0, 0}}, {"+y", 0, 90, {0, 1, 0}}, {"+y", 0, -90, {0, -1, 0}},
      {"+z", 0, 0, {0, -1, 0}},   {"+z", 90, 0, {1, 0, 0}}, {"+z", 0, 90, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.up) + " " + std::to_string(c.azimuth) + " " +
                 std::to_string(c.elevation));
    zhost::View view;
    ASSERT_TRUE(zhost::parseUpAxis(c.up, &view.up));
    view.azimuth = c.azimuth;
    view.elevation = c.elevation;
    // Elevation stops short of the pole, so that the up axis still shows.
    EXPECT_GT(zhost::dot(zhost::viewToEye(view), world(c.toEye)), 0.999f);
  }
}

}  // namespace
