// Our PNG files read back with libpng: indexed with their palette when the
// picture holds 256 colours or fewer, RGB otherwise, every pixel as the
// window showed it, and the same bytes for the same picture.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/lib/host.h"
#include "host/lib/png_file.h"
#include "tests/host/opened_device.h"
#include "tests/host/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct ReadBack {
  bool ok = false;
  bool indexed = false;  // the file has a colour map (PLTE)
  unsigned entries = 0;  // its size
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

ReadBack readBack(const fs::path& path) {
  ReadBack result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  result.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  result.entries = image.colormap_entries;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return result;
}

// The byte at 25 of a PNG is its IHDR colour type: 3 palette, 2 RGB.
int colourType(const std::string& png) { return png.size() > 25 ? png[25] : -1; }

class PngFile : public ::testing::Test {
 protected:
  ScratchFolder scratch_{"zadi_png"};
};

TEST_F(PngFile, TheBuiltInSceneIsAnIndexedPngWhosePixelsAreTheWindows) {
  for (const int display : {8, 32}) {
    SCOPED_TRACE(display);
    zhost::Machine machine;
    machine.displayBits = display;
    zhost::DeviceOptions options;
    options.requestDepth = 8;
    zhost::Device device;
    ASSERT_TRUE(openOnFreshMachine(&device, options, machine));
    std::string error;
    zhost::Scene scene;
    zhost::builtinScene(&scene);
    ASSERT_TRUE(sceneIsPrepared(device, scene));
    zhost::Window window(320, 240);
    zhost::Raster raster(device, 320, 240);
    ASSERT_TRUE(window.ok() && raster.ok());
    ASSERT_TRUE(zhost::showScene(device, raster, scene, window));

    const fs::path path = scratch_ / "scene.png";
    ASSERT_TRUE(zhost::savePng(zhost::windowPicture(window), path.string(), &error)) << error;
    const ReadBack back = readBack(path);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.indexed);
    EXPECT_GT(back.entries, 40u);
    EXPECT_LE(back.entries, 256u);
    EXPECT_EQ(colourType(program_run::slurp(path)), 3);
    ASSERT_EQ(back.width, 320);
    ASSERT_EQ(back.height, 240);
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) wrong += back.at(x, y) != window.pixel(x, y);
    }
    EXPECT_EQ(wrong, 0);
    // The same pixels in far fewer bytes than the RGB file of the same window.
    const fs::path rgb = scratch_ / "rgb.png";
    const std::string indexedBytes = program_run::slurp(path);
    ASSERT_TRUE(window.save(rgb.string()));
    EXPECT_LT(indexedBytes.size() * 10, fs::file_size(rgb) * 6)
        << indexedBytes.size() << " bytes indexed, " << fs::file_size(rgb) << " as RGB";
  }
}

TEST_F(PngFile, APictureOfUpTo256ColoursIsIndexedAndAnyOtherIsRgbEachPixelKept) {
  const struct {
    int colours;
    bool indexed;
  } cases[] = {{1, true}, {2, true}, {255, true}, {256, true}, {257, false}, {5000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colours);
    zhost::Picture picture;
    picture.width = 97;  // odd widths: no row is a multiple of 4 bytes
    picture.height = 61;
    // Colours spread over all three channels, in a shuffled order.
    for (int i = 0; i < picture.width * picture.height; ++i) {
      const uint32_t k = static_cast<uint32_t>((i * 7919) % c.colours);
      picture.pixels.push_back((k * 2654435761u) & 0xFFFFFFu);
    }
    const fs::path path = scratch_ / "p.png";
    std::string error;
    ASSERT_TRUE(zhost::savePng(picture, path.string(), &error)) << error;
    const ReadBack back = readBack(path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.indexed, c.indexed);
    EXPECT_EQ(colourType(program_run::slurp(path)), c.indexed ? 3 : 2);
    if (c.indexed) {
      EXPECT_EQ(back.entries, static_cast<unsigned>(c.colours));
    }
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x)
        wrong += back.at(x, y) != picture.pixels[static_cast<size_t>(y) * picture.width + x];
    }
    EXPECT_EQ(wrong, 0);
    // Written again: the same bytes.
    const std::string first = program_run::slurp(path);
    ASSERT_TRUE(zhost::savePng(picture, path.string(), &error));
    EXPECT_EQ(program_run::slurp(path), first);
  }
}

TEST_F(PngFile, AFileThatCannotBeWrittenIsAMessageNamingIt) {
  zhost::Picture picture;
  picture.width = picture.height = 1;
  picture.pixels = {0};
  std::string error;
  const std::string path = (scratch_ / "no" / "such" / "x.png").string();
  EXPECT_FALSE(zhost::savePng(picture, path, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
