// End to end: a raster filled with a palette index and shown in a simulated
// window shows that entry's colour there, on palette and true-colour
// displays, in each output mode.
#include <gtest/gtest.h>

#include <vector>

#include "show_fixture.h"

namespace {

struct WindowCase {
  const char* name;
  ShowMode mode;
  int displayBits;
  bool paletteDisplay;
  std::vector<OpenOption> extraOptions;
  int32_t paletteDevice;  // as the open decides it
};

// Option 1004 = 8 keeps the palette-device setting without asking the display;
// option 1000 alone asks it, so a true-colour display is then no palette device.
const WindowCase kWindowCases[] = {
    {"Palette8MemoryDib", kShowModes[0], 8, true, {}, 1},
    {"Palette8DibSection", kShowModes[1], 8, true, {}, 1},
    {"Palette8WinG", kShowModes[2], 8, true, {}, 1},
    {"True24MemoryDib", kShowModes[0], 24, false, {}, 0},
    {"True32MemoryDib", kShowModes[0], 32, false, {}, 0},
    {"True24MemoryDibDepth8", kShowModes[0], 24, false, {{1004, 8}}, 1},
    {"True24DibSectionDepth8", kShowModes[1], 24, false, {{1004, 8}}, 1},
    {"True32DibSectionDepth8", kShowModes[1], 32, false, {{1004, 8}}, 1},
    {"True24WinG", kShowModes[2], 24, false, {}, 0},
    {"True32WinGDepth8", kShowModes[2], 32, false, {{1004, 8}}, 1},
    {"High15DibSection", kShowModes[1], 15, false, {}, 0},
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

constexpr int32_t kIndex = 123;
constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
constexpr int32_t kWindowX = 6;
constexpr int32_t kWindowY = 4;

class ShowWindowTest : public ShowFixture, public testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    const WindowCase& c = GetParam();
    openDevice(c.mode, c.displayBits, c.paletteDisplay, c.extraOptions);
    if (HasFatalFailure()) return;
    ASSERT_EQ(driverState.paletteDevice, c.paletteDevice);
    raster_ = makeRaster(kWidth, kHeight);
    ASSERT_NE(raster_, nullptr);
    raster_->raster.windowX = kWindowX;
    raster_->raster.windowY = kWindowY;
    makeWindow(64, 48);
  }
  void TearDown() override { TearDownShow(); }

  // Colours whose channels are 0 or 255 look the same on every display depth.
  void setEntry(int32_t k, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t record[4] = {r, g, b, 0};
    ASSERT_EQ(host_->device()->setPaletteEntries(k, 1, record), 1);
  }

  void fillAndShow(int32_t index) {
    raster_->raster.colourIndex = index;
    DeviceRecord* device = host_->device();
    device->renderBegin(&raster_->raster, 0);
    PixelRect all = {0, 0, kWidth, kHeight};
    device->fillRect(&raster_->raster, &all);
    EXPECT_NE(show(raster_, all), 0) << winsimCallLog();
  }

  void expectShown(DWORD colour) {
    const int32_t points[][2] = {
        {0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {17, 11}};
    for (const auto& p : points) {
      EXPECT_EQ(winsimWindowPixel(window_, kWindowX + p[0], kWindowY + p[1]), colour)
          << "raster pixel " << p[0] << "," << p[1];
    }
    // Outside the raster the window keeps its black.
    EXPECT_EQ(winsimWindowPixel(window_, kWindowX - 1, kWindowY), 0u);
    EXPECT_EQ(winsimWindowPixel(window_, kWindowX + kWidth, kWindowY + kHeight), 0u);
  }

  HostRaster* raster_ = nullptr;
};

TEST_P(ShowWindowTest, FilledRasterShowsThePaletteColourOfItsIndex) {
  setEntry(kIndex, 255, 0, 255);
  host_->device()->paletteChanged(&raster_->raster);
  fillAndShow(kIndex);
  expectShown(0xFF00FF);
}

TEST_P(ShowWindowTest, ShownColoursFollowAPaletteChange) {
  setEntry(kIndex, 255, 0, 255);
  host_->device()->paletteChanged(&raster_->raster);
  setEntry(kIndex, 0, 255, 255);
  if (!GetParam().paletteDevice) {
    // The raster's own colour table still holds the old colour.
    fillAndShow(kIndex);
    expectShown(0xFF00FF);
  }
  host_->device()->paletteChanged(&raster_->raster);
  fillAndShow(kIndex);
  expectShown(0x00FFFF);
}

INSTANTIATE_TEST_SUITE_P(Displays, ShowWindowTest, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                           return info.param.name;
                         });

}  // namespace
