// Texture coordinates outside the first repeats through our host library
// and the real driver: the driver repeats a texture by the low 16 bits of u
// and v, so a surface whose coordinates are moved by whole repeats looks the
// same, in perspective as linearly; one that spans more repeats than the
// perspective handlers take is drawn linearly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/lib/host.h"
#include "tests/host/opened_device.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;

// 64 x 64 pixels: quadrants of four colours, crossed by thin diagonal
// stripes, so that a texel taken from the wrong place shows.
zhost::RgbImage picture() {
  zhost::RgbImage image;
  image.width = image.height = 64;
  image.rgb.resize(64 * 64 * 3);
  const uint8_t colours[4][3] = {{220, 40, 30}, {30, 200, 60}, {40, 60, 230}, {240, 220, 40}};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t* c = colours[(x / 32) + 2 * (y / 32)];
      const bool stripe = (x + y) % 11 < 2;
      for (int k = 0; k < 3; ++k) {
        image.rgb[3 * (static_cast<size_t>(y) * 64 + x) + k] = stripe ? 250 : c[k];
      }
    }
  }
  return image;
}

class TextureRepeats : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openOnFreshMachine(&device_));
    raster_ = std::make_unique<zhost::Raster>(device_, kWidth, kHeight);
    ASSERT_TRUE(raster_->ok());
    zhost::Material tiles;
    tiles.colour = {0.8f, 0.6f, 0.4f};
    tiles.twoSided = true;
    tiles.texture = scene_.addTexture(picture(), "tiles");
    tiles.textureName = "tiles";
    scene_.addMaterial(tiles);
    ASSERT_TRUE(sceneIsPrepared(device_, scene_));
    ASSERT_TRUE(scene_.materials[0].textured) << "the texture did not convert";
    raster_->setClearColour({0, 0, 0});
    camera_.eye = {0, 3, -4};
    camera_.target = {0, 0, 3};
    camera_.nearZ = 0.5f;
    camera_.farZ = 40.0f;
  }
  void TearDown() override { raster_.reset(); }

  // A floor receding from the camera, two quads side by side sharing an
  // edge, u from u0 to u0 + 2 across and v from v0 to v0 + 1 away; drawn
  // with the material in perspective or linearly. The raster's indices.
  std::vector<uint8_t> drawFloor(float u0, float v0, bool perspective, float across = 2.0f) {
    zhost::Mesh mesh;
    const zhost::Vec3 up = {0, 1, 0};
    uint32_t corner[2][3];
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 3; ++column) {
        corner[row][column] =
            mesh.addVertex({-8.0f + 8.0f * column, 0, -1.0f + 14.0f * row}, up,
                           u0 + across * 0.5f * static_cast<float>(column), v0 + row);
      }
    }
    for (int column = 0; column < 2; ++column) {
      mesh.addFace(
          {corner[0][column], corner[0][column + 1], corner[1][column + 1], corner[1][column]}, 0);
    }
    std::vector<zhost::Material> materials = scene_.materials;
    materials[0].perspective = perspective;
    materials[0].prepare(device_, true);
    zhost::Frame frame(device_, *raster_);
    frame.setCamera(camera_);
    frame.begin();
    frame.draw(mesh, zhost::Mat4{}, materials);
    EXPECT_EQ(frame.counts().primitives, 2);
    const Image* image = raster_->record()->image;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = image->pixels + static_cast<intptr_t>(y) * image->stride;
      pixels.insert(pixels.end(), row, row + kWidth);
    }
    return pixels;
  }

  zhost::Device device_;
  zhost::Scene scene_;
  std::unique_ptr<zhost::Raster> raster_;
  zhost::Camera camera_;
};

// The share of pixels that differ, as text for the failure message.
::testing::AssertionResult samePixels(const std::vector<uint8_t>& a,
                                      const std::vector<uint8_t>& b) {
  size_t differ = 0;
  for (size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differ << " of " << a.size() << " pixels differ ("
         << 100.0 * static_cast<double>(differ) / static_cast<double>(a.size()) << "%)";
}

TEST_F(TextureRepeats, WholeRepeatsAwayTheSurfaceLooksTheSame) {
  for (bool perspective : {true, false}) {
    SCOPED_TRACE(perspective ? "perspective" : "linear");
    const std::vector<uint8_t> reference = drawFloor(0, 0, perspective);
    size_t clear = 0;
    for (uint8_t p : reference) clear += p == reference[0];
    ASSERT_LT(clear, reference.size() / 2) << "the floor covers most of the raster";
    const struct {
      float u0, v0;
    } moved[] = {{2, 3}, {-3, -2}, {-3, 5}, {200, -200}, {-1000, 1000}};
    for (const auto& m : moved) {
      SCOPED_TRACE(testing::Message() << "u from " << m.u0 << ", v from " << m.v0);
      EXPECT_TRUE(samePixels(drawFloor(m.u0, m.v0, perspective), reference));
    }
  }
}

// A face that spans 256 repeats or more cannot be put inside the
// perspective handlers' range: it is drawn as the linear handlers draw it.
TEST_F(TextureRepeats, AFaceSpanningTooManyRepeatsIsDrawnLinearly) {
  for (float across : {600.0f, 1000.0f}) {
    SCOPED_TRACE(across);
    for (float u0 : {0.0f, -700.0f}) {
      SCOPED_TRACE(u0);
      EXPECT_TRUE(samePixels(drawFloor(u0, 0, true, across), drawFloor(u0, 0, false, across)));
    }
  }
  // Below that, in perspective.
  EXPECT_FALSE(samePixels(drawFloor(0, 0, true, 500.0f), drawFloor(0, 0, false, 500.0f)));
}

}  // namespace
