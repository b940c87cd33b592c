// zadi-render run as a user runs it: the built-in scene, model files from
// Debian's assimp-testmodels, and bad input of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/host/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using program_run::Outcome;
using program_run::Picture;
using program_run::run;

// Runs the zadi-render program through a shell and judges it by its exit status, its printed text
// and the PNG it leaves behind. The fixture gives each test a scratch folder, render() runs the
// program with a string of options, and readPng() turns the result into pixels that the tests
// count or compare. Output text is checked beside the picture because a run can succeed with only
// a warning. The tests expect status 0 for a finished picture, 2 for bad input and 1 when the
// device will not open.
const fs::path kModels = "/usr/share/assimp/models";

class RenderProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = program_run::program("zadi-render");
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built";
  }
  Outcome render(const std::string& arguments) { return run(program_, arguments); }
  std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

  fs::path program_;
  ScratchFolder scratch_{"zadi_render"};
};

// Collects each pixel as one 0xRRGGBB number in a set, so repeats count once and an empty picture
// gives 0.
size_t distinctColours(const Picture& picture) {
  std::set<uint32_t> colours;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) colours.insert(picture.at(x, y));
  }
  return colours.size();
}

TEST_F(RenderProgram, TheBuiltInSceneRendersAndItsFloorCarriesTheTileColours) {
  const fs::path out = scratch_ / "demo.png";
  const Outcome result = render("--out " + quoted(out));
  ASSERT_EQ(result.status, 0) << result.out;
  // With no device options the program must pick this device and output mode; the table of device
  // options further down covers the others.
  EXPECT_NE(result.out.find("device \"MSWindows\", output mode 2 (DIB section)"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("frames/s"), std::string::npos) << result.out;
  Picture picture;
  ASSERT_TRUE(program_run::readPng(out, &picture));
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  // Shaded, dithered objects over a sky: far from a blank window.
  EXPECT_GT(distinctColours(picture), 40u);
  // The search for "untextured" is limited to the rest of the line that mentions the floor tiles,
  // so a warning about another surface does not skip the test. Without a closing newline the
  // length is huge and substr stops at the end of the text.
  const size_t floorWarning = result.out.find("floor tiles");
  if (floorWarning != std::string::npos &&
      result.out.substr(floorWarning, result.out.find('\n', floorWarning) - floorWarning)
              .find("untextured") != std::string::npos) {
    GTEST_SKIP() << "the driver does not texture the floor yet:\n" << result.out;
  }
  // The bottom rows show only floor: both the terracotta and the cream tiles.
  int warm = 0, cream = 0, all = 0;
  // 40 rows of 640 pixels make 25600 samples, so each colour below needs more than 2560 of them.
  for (int y = 440; y < 480; ++y) {
    for (int x = 0; x < 640; ++x, ++all) {
      const uint32_t c = picture.at(x, y);
      // Red needs no mask because at() leaves the top byte zero.
      const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      // Warm means red clearly above both other channels: (180, 90, 60) counts here but fails the
      // cream test with its green of 90. (220, 200, 160) is cream only, being bright with red just
      // 60 above blue. The two tests may overlap, so each has its own counter.
      if (r > g + 40 && r > b + 60) ++warm;
      if (r > 150 && g > 130 && b > 90 && r - b < 90) ++cream;
    }
  }
  EXPECT_GT(warm, all / 10) << "terracotta pixels";
  EXPECT_GT(cream, all / 10) << "cream pixels";
}

TEST_F(RenderProgram, FramesOrbitTheCameraAndAreNumberedInTheOutputPath) {
  // The %d stands for the frame number counted from 0, so three frames give f0.png, f1.png and
  // f2.png.
  const Outcome result = render("--frames 3 --size 160x120 --out " + quoted(scratch_ / "f%d.png"));
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("3 frames of 160 x 120"), std::string::npos) << result.out;
  Picture first, second;
  ASSERT_TRUE(program_run::readPng(scratch_ / "f0.png", &first));
  ASSERT_TRUE(program_run::readPng(scratch_ / "f1.png", &second));
  EXPECT_TRUE(fs::exists(scratch_ / "f2.png"));
  // Comparing all the bytes is enough here: a camera that stood still would give the same picture
  // twice.
  EXPECT_NE(first.rgb, second.rgb) << "the camera turned between frames";
}

TEST_F(RenderProgram, ModelFilesOfSeveralFormatsLoadAndRender) {
  const char* models[] = {
      "OBJ/spider.obj",
      "PLY/Wuson.ply",
      "STL/Spider_binary.stl",
      "3DS/test1.3ds",
      "glTF2/BoxTexcoords-glTF/boxTexcoords.gltf",
  };
  for (const char* model : models) {
    SCOPED_TRACE(model);
    // The picture is named after the model's stem, so 3DS/test1.3ds gives test1.png and no model
    // reads a picture left by another.
    const fs::path out = scratch_ / (fs::path(model).stem().string() + ".png");
    const Outcome result =
        render("--size 160x120 --scene " + quoted(kModels / model) + " --out " + quoted(out));
    // A fatal check ends the whole test, so the models after a failing one are not tried; the
    // trace names the one that failed.
    ASSERT_EQ(result.status, 0) << result.out;
    Picture picture;
    ASSERT_TRUE(program_run::readPng(out, &picture));
    // Framed to fill most of the view: many pixels differ from the background.
    const uint32_t background = picture.at(0, 0);
    int drawn = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) drawn += picture.at(x, y) != background;
    }
    // At 160 x 120 the limit is 19200 / 20 = 960 pixels, enough to rule out a model that shrank to
    // a speck or fell outside the view.
    EXPECT_GT(drawn, picture.width * picture.height / 20) << result.out;
  }
}

TEST_F(RenderProgram, TexturesAreLookedForBesideTheModelAndInTextureFolders) {
  // The spider's material file names its textures; without them beside the
  // copy each is a warning naming it, and the surfaces draw untextured.
  fs::copy_file(kModels / "OBJ/spider.obj", scratch_ / "spider.obj");
  fs::copy_file(kModels / "OBJ/spider.mtl", scratch_ / "spider.mtl");
  const fs::path out = scratch_ / "spider.png";
  const std::string base =
      "--size 160x120 --scene " + quoted(scratch_ / "spider.obj") + " --out " + quoted(out);
  const Outcome alone = render(base);
  ASSERT_EQ(alone.status, 0) << alone.out;
  EXPECT_NE(alone.out.find("SpiderTex.jpg (material HLeibTex) is not beside the model"),
            std::string::npos)
      << alone.out;
  const Outcome found = render(base + " --texture-dir " + quoted(scratch_ / "none") +
                               " --texture-dir " + quoted(kModels / "OBJ"));
  ASSERT_EQ(found.status, 0) << found.out;
  EXPECT_EQ(found.out.find("not beside the model"), std::string::npos) << found.out;
  // A texture file that is there but cannot be read (not a picture, a
  // format stb_image lacks, a cut-short file) is a warning naming the file
  // and why; the surface draws untextured.
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } unreadable[] = {
      {"not a picture", "not a picture", "SpiderTex.jpg: cannot read the image"},
      {"TIFF", std::string("II*\0\x08\0\0\0", 8), "SpiderTex.jpg: cannot read the image"},
      {"cut-short JPEG", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10),
       "SpiderTex.jpg: cannot read the image"},
  };
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.name);
    std::ofstream(scratch_ / "SpiderTex.jpg", std::ios::binary) << c.bytes;
    fs::remove(out);
    const Outcome broken = render(base);
    EXPECT_EQ(broken.status, 0) << broken.out;
    const size_t warning = broken.out.find(c.why);
    ASSERT_NE(warning, std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("; drawn untextured", warning), std::string::npos) << broken.out;
    EXPECT_TRUE(fs::exists(out));
  }
}

TEST_F(RenderProgram, APictureFarLargerThanATextureStillTexturesItsSurface) {
  // 6000 x 4500: red left half, blue right half, on a square facing the camera.
  const int w = 6000, h = 4500;
  // 6000 x 4500 x 3 comes to 81,000,000 bytes. They start at zero, so the loop sets a single
  // channel per pixel: byte 0 (red) for columns below 3000 and byte 2 (blue) for the rest.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      rgb[3 * (static_cast<size_t>(y) * w + x) + (x < w / 2 ? 0 : 2)] = 255;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without gaps, as they are in this
  // buffer.
  ASSERT_TRUE(png_image_write_to_file(&image, (scratch_ / "halves.png").c_str(), 0, rgb.data(), 0,
                                      nullptr));
  // Each corner is paired with the texture coordinate of the same corner, so the picture covers
  // the square exactly once and its red half lies towards negative x.
  std::ofstream(scratch_ / "square.obj") << "mtllib square.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\n"
                                            "v -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                            "usemtl m\nf 1/1 2/2 3/3 4/4\n";
  // The image is named without a folder, so it is looked for beside the model. The white diffuse
  // colour adds no tint of its own.
  std::ofstream(scratch_ / "square.mtl") << "newmtl m\nKd 1 1 1\nmap_Kd halves.png\n";
  const fs::path out = scratch_ / "square.png";
  const Outcome result = render("--size 160x120 --linear-textures --scene " +
                                quoted(scratch_ / "square.obj") + " --out " + quoted(out));
  ASSERT_EQ(result.status, 0) << result.out;
  // Status 0 alone would not prove texturing, because a texture that is not used may be no more
  // than a warning.
  ASSERT_EQ(result.out.find("untextured"), std::string::npos) << result.out;
  Picture picture;
  ASSERT_TRUE(program_run::readPng(out, &picture));
  int red = 0, blue = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.at(x, y);
      const int r = c >> 16, b = c & 0xFF;
      // Each comparison adds 0 or 1. The limits leave room for shading, yet a plain white or grey
      // surface counts for neither colour, since its red and blue are alike.
      red += r > 120 && b < 60;
      blue += b > 120 && r < 60;
    }
  }
  EXPECT_GT(red, 500);
  EXPECT_GT(blue, 500);
}

TEST_F(RenderProgram, BadFilesAndBadArgumentsGiveOneClearMessageAndExitStatus2) {
  std::ofstream(scratch_ / "broken.ply") << "ply\nformat gibberish 7\nelement vertex -3\n";
  std::ofstream(scratch_ / "empty.obj") << "# nothing here\n";
  const struct {
    std::string arguments;
    const char* says;
  } cases[] = {
      {"--scene " + quoted(scratch_ / "missing.obj"), "missing.obj: no such file"},
      {"--scene " + quoted(scratch_ / "broken.ply"), "broken.ply: cannot read the model"},
      {"--scene " + quoted(scratch_ / "empty.obj"), "empty.obj: "},
      {"--scene " + quoted(scratch_), "not a model file"},
      {"--frobnicate", "unknown argument --frobnicate"},
      {"--size 0x480", "--size 0x480: expected WxH"},
      {"--size 640", "--size 640: expected WxH"},
      {"--frames many", "--frames many: expected 1 to 100000"},
      {"--display 12", "--display 12: expected 8, 15, 16, 24 or 32"},
      {"--device vga", "--device vga: expected gdi or wing"},
      {"--os 3.1", "--os 3.1: expected nt, 95 or win32s"},
      {"--depth-request 24", "--depth-request 24: expected 8 or 16"},
      {"--shading phong", "--shading phong: expected flat or smooth"},
      {"--opacity 1.5", "--opacity 1.5: expected a number from 0 to 1"},
      {"--out 'frame%s.png'", "the only % sequence a path may hold is %d"},
      {"--stretch 5", "--stretch 5: expected WxH"},
      {"--texture-dir", "--texture-dir needs a folder"},
      {"--up w", "--up w: expected +x, -x, +y, -y, +z or -z"},
      {"--azimuth 400", "--azimuth 400: expected degrees from -360 to 360"},
      {"--elevation 91", "--elevation 91: expected degrees from -90 to 90"},
      {"--zoom 0", "--zoom 0: expected a factor from 0.01 to 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome result = render("--out " + quoted(scratch_ / "x.png") + " " + c.arguments);
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("wrote"), std::string::npos) << result.out;
  }
  EXPECT_FALSE(fs::exists(scratch_ / "x.png"));
}

// Small malformed PLY and SMD files on which assimp spins forever, and an OFF
// file on which it crashes: the import is watched from another process and
// bounded (here by ZADI_IMPORT_SECONDS, to keep the test short), and when
// the bound passes or the importer crashes zadi-render says which file,
// once, and exits with status 2. A bound that is not a positive number is
// bad input too. Each run is itself held to 60 s, so a hang fails the test.
TEST_F(RenderProgram, AModelImportThatHangsOrCrashesEndsWithOneMessage) {
  const fs::path data = fs::path(ZADI_SOURCE_DIR) / "tests" / "host" / "data";
  const fs::path out = scratch_ / "x.png";
  // The importer's crash is the file's: the sanitizer build leaves it to the
  // signal, as the optimised build does, rather than reporting it itself.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string saved = sanitizer ? sanitizer : "";
  auto renderBounded = [&](const char* seconds, const std::string& arguments) {
    setenv("ZADI_IMPORT_SECONDS", seconds, 1);
    setenv("ASAN_OPTIONS", (saved.empty() ? "" : saved + ":").append("handle_segv=0").c_str(), 1);
    const Outcome result =
        run("timeout", "60 " + quoted(program_) + " --out " + quoted(out) + " " + arguments);
    unsetenv("ZADI_IMPORT_SECONDS");
    if (sanitizer) {
      setenv("ASAN_OPTIONS", saved.c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
    return result;
  };
  const struct {
    const char* name;
    const char* says;
  } bad[] = {{"hang.ply", ": the model did not load within 1 s"},
             {"hang.smd", ": the model did not load within 1 s"},
             {"crash.off", ": OFF vertex 2 of 8 is missing or malformed"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    const Outcome result = renderBounded("1", "--scene " + quoted(data / c.name));
    EXPECT_EQ(result.status, 2) << result.out;
    const std::string says = (data / c.name).string() + c.says;
    const size_t at = result.out.find(says);
    EXPECT_NE(at, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(says, at + 1), std::string::npos) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
    EXPECT_FALSE(fs::exists(out));
  }
  for (const char* seconds : {"", "0", "-3", "soon", "nan", "inf", "2s"}) {
    SCOPED_TRACE(testing::Message() << "ZADI_IMPORT_SECONDS=" << seconds);
    const Outcome result = renderBounded(seconds, "");
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.out.find(std::string("ZADI_IMPORT_SECONDS=") + seconds + ": expected"),
              std::string::npos)
        << result.out;
    EXPECT_FALSE(fs::exists(out));
  }
  // A bound well above what a model needs changes nothing.
  const Outcome spider = renderBounded("30", "--scene " + quoted(kModels / "OBJ" / "spider.obj"));
  EXPECT_EQ(spider.status, 0) << spider.out;
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(RenderProgram, TheSimulatedMachineAndTheDriverOptionsReachTheDevice) {
  const struct {
    const char* arguments;
    int status;
    const char* says;
  } cases[] = {
      {"--device wing", 0, "\"MSWindowsWinG\", output mode 3 (WinG bitmap)"},
      {"--device wing --no-wing", 0, "\"MSWindowsWinG\", output mode 2 (DIB section)"},
      {"--os win32s --no-wing", 0, "output mode 1 (memory DIB)"},
      {"--force-dib --gamma --no-depth", 0, "output mode 1 (memory DIB)"},
      {"--display 24", 0, "8-bit rasters (asked for with open option 1004 = 8"},
      {"--display 16 --no-palette", 0, "8-bit rasters (asked for with open option 1004 = 8"},
      {"--display 32 --device wing", 0, "8-bit rasters (asked for with open option 1004 = 8"},
      {"--display 8", 0, "(DIB section), 8-bit rasters\n"},
      {"--display 24 --depth-request 16", 1, "asks for 16-bit rasters, which this driver does"},
      {"--display 8 --depth-request 16", 1, "asks for 16-bit rasters, which this driver does"},
      {"--display 24 --depth-request 8 --no-palette", 0, "output mode 2 (DIB section)"},
      {"--stretch 320x240 --parallel --wireframe --shading flat", 0, "output mode 2"},
      {"--points --no-textures --opacity 0.5", 0, "output mode 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path out = scratch_ / "m.png";
    const Outcome result =
        render(std::string(c.arguments) + " --size 160x120 --out " + quoted(out));
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
  }
  // Shown stretched: the window and the picture are the stretch size.
  Picture picture;
  ASSERT_EQ(render("--size 160x120 --stretch 320x240 --out " + quoted(scratch_ / "s.png")).status,
            0);
  ASSERT_TRUE(program_run::readPng(scratch_ / "s.png", &picture));
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
}

// A grey cube of side 2 at the origin, written as an OBJ, faces wound outward.
void writeCube(const fs::path& path) {
  std::ofstream(path) << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                         "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                         "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";
}

int brightness(uint32_t c) {
  return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
}

TEST_F(RenderProgram, TheHeadlightLightsTheFaceTowardTheCameraFromEverySide) {
  // Seen straight on (elevation 0) from each side and about each up axis,
  // the face in the middle of the picture turns its normal to the eye: it
  // shows the cube's grey (0.8) at about full light, not the near black of
  // a light fixed behind it.
  writeCube(scratch_ / "cube.obj");
  const char* views[] = {
      "--azimuth 0", "--azimuth 90",          "--azimuth 180",           "--azimuth -90",
      "--up +z",     "--up -x --azimuth 180", "--parallel --azimuth 180"};
  for (const char* view : views) {
    SCOPED_TRACE(view);
    const fs::path out = scratch_ / "cube.png";
    const Outcome result =
        render(std::string(view) + " --shading flat --elevation 0 --size 160x120 --scene " +
               quoted(scratch_ / "cube.obj") + " --out " + quoted(out));
    ASSERT_EQ(result.status, 0) << result.out;
    Picture picture;
    ASSERT_TRUE(program_run::readPng(out, &picture));
    EXPECT_GT(brightness(picture.at(80, 60)), 3 * 170) << std::hex << picture.at(80, 60);
  }
}

TEST_F(RenderProgram, ModelsAreFramedWholeAtEveryAspectAndOrbitAboutTheirUpAxis) {
  // The Wuson at three aspects and with each camera: nothing of it left
  // outside the view volume, something of it in every outer band of the
  // picture's middle but the background all along its border.
  const char* runs[] = {"--size 160x120",
                        "--size 192x108",
                        "--size 90x160",
                        "--size 160x120 --parallel",
                        "--size 192x108 --up +z --frames 4",
                        "--size 160x120 --zoom 0.8 --azimuth 60 --elevation -30"};
  for (const char* run : runs) {
    SCOPED_TRACE(run);
    const fs::path out = scratch_ / "wuson%d.png";
    const Outcome result = render(std::string(run) + " --scene " +
                                  quoted(kModels / "PLY/Wuson.ply") + " --out " + quoted(out));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("0 polygons clipped"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(", 0 rejected"), std::string::npos) << result.out;
    Picture picture;
    ASSERT_TRUE(program_run::readPng(scratch_ / "wuson0.png", &picture));
    const uint32_t background = picture.at(0, 0);
    int border = 0, low = picture.width, high = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (picture.at(x, y) == background) continue;
        border += x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1;
        low = std::min(low, x);
        high = std::max(high, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    EXPECT_EQ(border, 0) << "the model reaches the picture's edge";
    // Its bounding box fitted, the model itself spans much of the picture.
    EXPECT_TRUE(high - low > picture.width * 2 / 5 || bottom - top > picture.height * 2 / 5)
        << low << ".." << high << " x " << top << ".." << bottom;
  }
}

TEST_F(RenderProgram, DitheredTexturesWarnWhereTheyChangeNothing) {
  const struct {
    const char* arguments;
    bool warns;
  } cases[] = {
      {"--dither-textures", true},
      {"--dither-textures --shading flat", false},
      {"--dither-textures --shading flat --opacity 0.5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome result =
        render(std::string(c.arguments) + " --size 80x60 --out " + quoted(scratch_ / "d.png"));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out.find("--dither-textures changes nothing here") != std::string::npos,
              c.warns)
        << result.out;
  }
}

TEST_F(RenderProgram, TheGalleryHasATilePerOperationAndHandler) {
  const fs::path out = scratch_ / "gallery.png";
  const Outcome result = render("--gallery " + quoted(out));
  ASSERT_EQ(result.status, 0) << result.out;
  Picture picture;
  ASSERT_TRUE(program_run::readPng(out, &picture));
  // Six columns of 176 pixels and five rows of 132 give 1056 x 660 and the 30 tiles visited below.
  EXPECT_EQ(picture.width, 6 * 176);
  EXPECT_EQ(picture.height, 5 * 132);
  // Every tile drew a shape of its own over the backdrop, whose two colours
  // show at the tile's left edge, below the label and in a band.
  for (int tile = 0; tile < 30; ++tile) {
    SCOPED_TRACE(tile);
    // Tiles are numbered row by row: tile 8 is column 2 of row 1, so its corner is at (352, 132).
    const int x0 = (tile % 6) * 176, y0 = (tile / 6) * 132;
    const uint32_t dark = picture.at(x0 + 1, y0 + 20), band = picture.at(x0 + 1, y0 + 53);
    // If both samples had one colour, the other backdrop colour would be counted as shape and the
    // check below would mean nothing.
    EXPECT_NE(dark, band);
    int shape = 0;
    // The count starts 14 rows down to leave out the label, whose pixels would otherwise count as
    // shape.
    for (int y = y0 + 14; y < y0 + 132; ++y) {
      for (int x = x0; x < x0 + 176; ++x)
        shape += picture.at(x, y) != dark && picture.at(x, y) != band;
    }
    EXPECT_GT(shape, 150);
  }
}

}  // namespace
