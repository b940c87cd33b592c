// The smoke scene that the Windows smoke host compares with the Linux build:
// each primitive lands where it was placed, the window shows exactly the
// reference's palette colour of every index (what the smoke host checks on
// Windows), the picture does not depend on the output mode, and the
// reference program writes a file that reads back as the same picture.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/codes.h"
#include "host/lib/smoke_scene.h"
#include "platform/win32.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

namespace fs = std::filesystem;

// Opens `device` on a 32-bit display without a palette, as Wine's headless
// display is, keeps the palette the open left, draws the scene and captures
// it. The host stays open so that the raster can still be shown.
class SmokeScene : public ::testing::Test {
 protected:
  void SetUp() override {
    winsimReset();
    winsimSetDisplay(32, 0);
  }

  HostRaster* draw(TestHost& host, const char* device, SmokePicture* picture) {
    if (std::strcmp(device, "MSWindows") == 0) host.setOptions({{kOptionForceMemoryDib, 0}});
    EXPECT_EQ(host.attachAndOpen(device), 1) << winsimCallLog();
    EXPECT_TRUE(readDevicePalette(host.device(), picture->openPalette));
    HostRaster* raster = host.createRaster(kSmokeWidth, kSmokeHeight);
    EXPECT_NE(raster, nullptr);
    if (!raster) return nullptr;
    EXPECT_EQ(drawSmokeScene(host.device(), &raster->raster), 6);
    EXPECT_TRUE(captureSmokePicture(host.device(), &raster->raster, picture));
    return raster;
  }
};

uint8_t at(const SmokePicture& p, int x, int y) {
  return p.indices[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
}

TEST_F(SmokeScene, EveryPrimitiveShowsWhereItWasPlaced) {
  TestHost host;
  SmokePicture p;
  ASSERT_NE(draw(host, "MSWindows", &p), nullptr);
  ASSERT_EQ(p.width, kSmokeWidth);
  ASSERT_EQ(p.height, kSmokeHeight);
  const uint8_t background = at(p, 0, 0);
  EXPECT_EQ(at(p, kSmokeWidth - 1, kSmokeHeight - 1), background);

  // The flat quad is one index inside and stops at its edges.
  const uint8_t flat = at(p, 20, 16);
  EXPECT_NE(flat, background);
  for (int y = 2; y < 30; ++y) {
    for (int x = 2; x < 38; ++x) ASSERT_EQ(at(p, x, y), flat) << x << ", " << y;
  }
  EXPECT_EQ(at(p, 38, 16), background);
  EXPECT_EQ(at(p, 20, 30), background);

  // The smooth triangle is bright at its lit apex and dark at its left corner.
  EXPECT_NE(at(p, 64, 4), background);
  EXPECT_NE(at(p, 46, 29), background);
  EXPECT_NE(at(p, 64, 4), at(p, 46, 29));

  // Depth: the nearer quad, drawn first, hides the farther one where they overlap.
  const uint8_t nearer = at(p, 10, 40);
  EXPECT_NE(nearer, background);
  EXPECT_EQ(at(p, 30, 50), nearer);
  EXPECT_EQ(at(p, 39, 57), nearer);
  EXPECT_NE(at(p, 50, 60), nearer);
  EXPECT_NE(at(p, 50, 60), background);

  // The polyline's first vertex is on it; the inside of its V is not.
  EXPECT_NE(at(p, 66, 36), background);
  EXPECT_EQ(at(p, 95, 45), background);
  // The textured wall recedes to the right: perspective-correct texturing
  // draws its near (left) squares wider than its far ones, where linear
  // texturing would give all eight the same width.
  std::vector<int> runs;
  for (int x = 90, run = 0; x < 126; ++x) {
    ++run;
    if (x + 1 == 126 || at(p, x + 1, 16) != at(p, x, 16)) {
      runs.push_back(run);
      run = 0;
    }
  }
  ASSERT_GE(runs.size(), 7u) << "the texture's squares across the wall";
  EXPECT_GT(runs[0], 2 * runs[6]);
  EXPECT_NE(at(p, 91, 3), background);
  EXPECT_EQ(at(p, 125, 3), background);  // above the far edge

  // Only the driver's entries are drawn: the smoke host's colours rely on it.
  for (uint8_t index : p.indices) {
    ASSERT_GE(index, 10);
    ASSERT_LE(index, 245);
  }
}

TEST_F(SmokeScene, TheWindowShowsThePaletteColourOfEveryIndex) {
  TestHost host;
  SmokePicture p;
  HostRaster* raster = draw(host, "MSWindows", &p);
  ASSERT_NE(raster, nullptr);
  HWND window =
      winsimCreateWindow(kSmokeWidth + 2 * kSmokeWindowX, kSmokeHeight + 2 * kSmokeWindowY);
  HDC dc = GetDC(window);
  PixelRect all = {0, 0, kSmokeWidth, kSmokeHeight};
  ASSERT_NE(host.device()->rasterShow(&raster->raster, &all, dc), 0);
  int differing = 0;
  for (int y = 0; y < kSmokeHeight; ++y) {
    for (int x = 0; x < kSmokeWidth; ++x) {
      if (winsimWindowPixel(window, kSmokeWindowX + x, kSmokeWindowY + y) != p.colourAt(x, y)) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  ReleaseDC(window, dc);
  winsimDestroyWindow(window);
}

TEST_F(SmokeScene, TheMemoryDibAndTheWinGBitmapHoldTheSamePicture) {
  SmokePicture memoryDib, wing;
  {
    TestHost host;
    ASSERT_NE(draw(host, "MSWindows", &memoryDib), nullptr);
  }
  {
    TestHost host;
    ASSERT_NE(draw(host, "MSWindowsWinG", &wing), nullptr);
    int32_t mode = 0;
    ASSERT_EQ(host.query(kQueryWinG, &mode), 1);
    ASSERT_EQ(mode, 1) << "the WinG device did not open in output mode 3";
  }
  EXPECT_EQ(memoryDib.indices, wing.indices);
  EXPECT_EQ(std::memcmp(memoryDib.palette, wing.palette, sizeof wing.palette), 0);
}

// ctest names the build directory; run by hand, the program sits beside us.
fs::path referenceProgram() {
  if (const char* build = std::getenv("ZADI_BUILD_DIR")) {
    return fs::path(build) / "bin" / "smoke_reference";
  }
  std::error_code error;
  return fs::canonical("/proc/self/exe", error).parent_path() / "smoke_reference";
}

TEST_F(SmokeScene, TheReferenceProgramWritesThePictureThatReadsBack) {
  SmokePicture drawn;
  {
    TestHost host;
    ASSERT_NE(draw(host, "MSWindows", &drawn), nullptr);
  }
  const fs::path file = fs::path(::testing::TempDir()) /
                        ("zadi_smoke_reference_" + std::to_string(getpid()) + ".txt");
  const std::string command =
      "'" + referenceProgram().string() + "' --output '" + file.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  SmokePicture read;
  ASSERT_TRUE(readSmokePicture(file.string().c_str(), &read));
  EXPECT_EQ(read.width, kSmokeWidth);
  EXPECT_EQ(read.height, kSmokeHeight);
  EXPECT_EQ(read.indices, drawn.indices);
  EXPECT_EQ(std::memcmp(read.palette, drawn.palette, sizeof read.palette), 0);
  // The open left the default palette there before the scene loaded its own.
  EXPECT_EQ(std::memcmp(read.openPalette, drawn.openPalette, sizeof read.openPalette), 0);
  EXPECT_NE(std::memcmp(read.openPalette, read.palette, sizeof read.palette), 0);

  // A file cut short is refused.
  fs::resize_file(file, fs::file_size(file) / 2);
  SmokePicture cut;
  EXPECT_FALSE(readSmokePicture(file.string().c_str(), &cut));
  fs::remove(file);
}

}  // namespace
