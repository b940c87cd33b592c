// zadi-view in a real X window under Xvfb: a drag made with xdotool turns
// the scene, and the window, captured with xwd, shows what zadi-render
// draws for that turn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/host/program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::Outcome;
using program_run::Picture;

uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The part of a channel mask's value, as 8 bits.
uint8_t channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1u)) ++shift;
  const uint32_t top = mask >> shift;
  const uint32_t value = (pixel & mask) >> shift;
  return static_cast<uint8_t>(value * 255u / top);
}

// An xwd file of a 24- or 32-bit ZPixmap window; false otherwise.
bool readXwd(const fs::path& path, Picture* picture, std::string* why) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
  if (b.size() < 100) return *why = "too short", false;
  auto field = [&](int i) { return bigEndian(b, 4 * static_cast<size_t>(i)); };
  const uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
  const uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  const uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
  if (field(1) != 7 || format != 2 || bitsPerPixel != 32 || width == 0 || width > 4096 ||
      height == 0 || height > 4096 || bytesPerLine < 4 * width) {
    return *why = "not a 32-bit ZPixmap xwd file", false;
  }
  const size_t start = headerSize + 12u * colours;
  if (b.size() < start + static_cast<size_t>(bytesPerLine) * height)
    return *why = "truncated", false;
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->rgb.clear();
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = start + static_cast<size_t>(y) * bytesPerLine + 4u * x;
      const uint32_t pixel = byteOrder == 0
                                 ? uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 |
                                       uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24
                                 : bigEndian(b, at);
      picture->rgb.push_back(channel(pixel, red));
      picture->rgb.push_back(channel(pixel, green));
      picture->rgb.push_back(channel(pixel, blue));
    }
  }
  return true;
}

bool have(const char* tool) {
  return program_run::runCommand(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

TEST(ViewX11, ADragInARealWindowTurnsTheSceneAsZadiRenderDraws) {
  if (!have("xvfb-run")) {
    GTEST_SKIP()
        << "xvfb-run is not installed (scripts/setup installs it): no X display to test on";
  }
  ASSERT_TRUE(have("xdotool")) << "xdotool is missing: run scripts/setup";
  ASSERT_TRUE(have("xwd")) << "xwd is missing: run scripts/setup";
  const fs::path viewer = program_run::program("zadi-view");
  const fs::path renderer = program_run::program("zadi-render");
  const fs::path scratch =
      fs::path(::testing::TempDir()) / ("zadi_view_x11_" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path capture = scratch / "window.xwd";
  // SDL's x11 driver leaves allocations of D-Bus and of the X libraries it
  // loads and unloads at run time; under LeakSanitizer they are not ours to
  // count (the dummy-driver tests count the viewer's own).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string noSystemLeaks =
      "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' ";
  const std::string command = "cd '" + scratch.string() + "' && " + noSystemLeaks +
                              "xvfb-run -a -s '-screen 0 640x480x24' '" +
                              std::string(ZADI_SOURCE_DIR) + "/tests/view/x11_drag.sh' '" +
                              viewer.string() + "' '" + capture.string() + "'";
  // xvfb-run -a takes the first free display number; another run starting
  // at the same moment can take it first, and then the server fails to
  // start: that (and only that) is tried again.
  Outcome session = program_run::runCommand(command);
  for (int again = 0; again < 3 && session.status != 0 &&
                      session.out.find("Xvfb failed to start") != std::string::npos;
       ++again) {
    session = program_run::runCommand(command);
  }
  ASSERT_EQ(session.status, 0) << session.out;
  Picture shown, saved, wanted;
  std::string why;
  ASSERT_TRUE(readXwd(capture, &shown, &why)) << why;
  ASSERT_TRUE(program_run::readPng(scratch / "zadi-view-1.png", &saved));
  // 60 pixels at half a degree: frame 1 of a 12-frame orbit.
  const Outcome render = program_run::run(
      renderer, "--size 320x240 --frames 12 --out '" + (scratch / "orbit%d.png").string() + "'");
  ASSERT_EQ(render.status, 0) << render.out;
  ASSERT_TRUE(program_run::readPng(scratch / "orbit1.png", &wanted));
  ASSERT_EQ(shown.width, wanted.width);
  ASSERT_EQ(shown.height, wanted.height);
  int differing = 0, differingSaved = 0;
  for (size_t i = 0; i < shown.rgb.size(); ++i) differing += shown.rgb[i] != wanted.rgb[i];
  EXPECT_EQ(differing, 0) << "the X window";
  ASSERT_EQ(saved.rgb.size(), wanted.rgb.size());
  for (size_t i = 0; i < saved.rgb.size(); ++i) differingSaved += saved.rgb[i] != wanted.rgb[i];
  EXPECT_EQ(differingSaved, 0) << "the frame F12 saved";
  // The title bar: the device, its output mode and the frame's figures.
  const std::string title = program_run::slurp(capture.string() + ".title");
  for (const char* part : {"zadi-view: MSWindows, output mode 2 (DIB section), ", " frames/s, ",
                           " triangles, 76800 pixels a frame"}) {
    EXPECT_NE(title.find(part), std::string::npos) << part << " in " << title;
  }
  std::error_code error;
  fs::remove_all(scratch, error);
}

}  // namespace
