// Closed meshes drawn without pinholes: a pixel the frame leaves unwritten
// although all eight of its neighbours are written. Found as a user can:
// the same frame rendered over two clear colours, where the pixels that
// differ are the unwritten ones. Both cameras, two sizes, an orbit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/host.h"
#include "host/lib/model_import.h"
#include "tests/host/opened_device.h"

namespace {

const std::string kModels = "/usr/share/assimp/models/";

struct Pinholes {
  int64_t pinholes = 0;
  int64_t unwritten = 0;
};

// Pixels of `frames` orbit frames that no triangle writes, and of those the
// pinholes.
Pinholes countPinholes(zhost::Device& device, zhost::Scene& scene, int width, int height,
                       bool parallel, int frames) {
  zhost::Raster raster(device, width, height);
  EXPECT_TRUE(raster.ok());
  zhost::Frame frame(device, raster);
  frame.setLighting(scene.lighting);
  zhost::View view;
  view.parallel = parallel;
  Pinholes found;
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> shots[2] = {std::vector<uint8_t>(pixels), std::vector<uint8_t>(pixels)};
  for (int f = 0; f < frames; ++f) {
    uint8_t clear[2] = {};
    for (int k = 0; k < 2; ++k) {
      raster.setClearColour(k ? zhost::Rgb{1, 1, 1} : zhost::Rgb{0, 0, 0});
      frame.setCamera(zhost::sceneCamera(scene, view, f, frames, width, height));
      frame.begin();
      zhost::drawScene(frame, scene);
      const Image* image = raster.record()->image;
      for (int y = 0; y < height; ++y)
        std::memcpy(&shots[k][static_cast<size_t>(y) * width],
                    image->pixels + static_cast<intptr_t>(y) * image->stride,
                    static_cast<size_t>(width));
      clear[k] = image->pixels[0];
    }
    EXPECT_NE(clear[0], clear[1]) << "the two clear colours must differ";
    auto unwritten = [&](int x, int y) {
      const size_t at = static_cast<size_t>(y) * width + x;
      return shots[0][at] != shots[1][at];
    };
    for (int y = 1; y + 1 < height; ++y) {
      for (int x = 1; x + 1 < width; ++x) {
        if (!unwritten(x, y)) continue;
        ++found.unwritten;
        bool enclosed = true;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if ((dx || dy) && unwritten(x + dx, y + dy)) enclosed = false;
          }
        }
        found.pinholes += enclosed;
      }
    }
  }
  return found;
}

class Watertight : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(openOnFreshMachine(&device_)); }
  zhost::Device device_;
};

TEST_F(Watertight, ClosedMeshesShowNoPinholes) {
  const struct {
    const char* name;
    std::string model;  // empty: the host's own sphere
  } meshes[] = {
      {"a sphere of 72,000 triangles", ""},
      {"SphereWithLight.ac, 17,664 triangles", kModels + "AC/SphereWithLight.ac"},
      {"HUMAN.blend, 8,560 triangles", kModels + "BLEND/HUMAN.blend"},
      {"duck.dae, 4,212 triangles", kModels + "Collada/duck.dae"},
  };
  const struct { int width, height; } sizes[] = {{640, 480}, {1280, 960}};
  for (const auto& m : meshes) {
    zhost::Scene scene;
    std::string error;
    if (m.model.empty()) {
      scene.addMaterial(zhost::Material{});
      zhost::SceneObject sphere;
      zhost::addSphere(sphere.mesh, 1.0f, 150, 240, 0);
      scene.objects.push_back(std::move(sphere));
      zhost::frameScene(&scene);
      scene.lighting.headlight = 0.8f;
    } else {
      ASSERT_TRUE(zhost::importModel(m.model, {}, &scene, &error)) << error;
    }
    ASSERT_TRUE(sceneIsPrepared(device_, scene));
    for (const auto& size : sizes) {
      for (const bool parallel : {false, true}) {
        SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + (parallel ? ", parallel" : ", perspective"));
        const Pinholes found = countPinholes(device_, scene, size.width, size.height, parallel, 3);
        // The background around the model is unwritten: the method sees it.
        EXPECT_GT(found.unwritten, int64_t{size.width} * size.height / 10);
        EXPECT_EQ(found.pinholes, 0);
      }
    }
  }
}

}  // namespace
