// A fixture for showing rasters: a device opened through the test host in a
// chosen output mode, rasters made by it, and a simulated window whose DC the
// rasters are shown in. Handle names as the call log writes them ("DC3") are
// kept so that tests can check which DC and palette a call received.
#ifndef ZADI_TESTS_SHOW_SHOW_FIXTURE_H
#define ZADI_TESTS_SHOW_SHOW_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "driver/state.h"
#include "logged_calls.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

struct ShowMode {
  int32_t mode;
  const char* device;
  OpenOption option;  // option 1000 forces mode 1; option 1 does nothing
  const char* name;
};

// The DIB-section device falls back to mode 2 when the WinG device is not
// asked for; mode 3 needs wing32.dll, which the simulated machine has.
const ShowMode kShowModes[] = {
    {1, "MSWindows", {1000, 0}, "MemoryDib"},
    {2, "MSWindows", {1, 0}, "DibSection"},
    {3, "MSWindowsWinG", {1, 0}, "WinG"},
};

inline void PrintTo(const ShowMode& mode, std::ostream* out) { *out << mode.name; }

inline std::string showModeName(const testing::TestParamInfo<ShowMode>& info) {
  return info.param.name;
}

class ShowFixture {
 protected:
  // On an 8-bit palette display unless told otherwise, with the mode's option
  // and any others given.
  void openDevice(const ShowMode& mode, int displayBits = 8, bool paletteDisplay = true,
                  std::vector<OpenOption> extraOptions = {}) {
    winsimReset();
    winsimSetDisplay(displayBits, paletteDisplay ? 1 : 0);
    // Some settings outlive a close (option 1004's depth among them): put
    // DriverState back as it was when the test is over.
    if (!saved_) saved_ = std::make_unique<DriverState>(driverState);
    host_ = std::make_unique<TestHost>();
    std::vector<OpenOption> options = {mode.option};
    options.insert(options.end(), extraOptions.begin(), extraOptions.end());
    host_->options() = options;
    ASSERT_EQ(host_->attachAndOpen(mode.device), 1) << winsimCallLog();
    ASSERT_EQ(driverState.outputMode, mode.mode);
    paletteName_ = lastResultOf("CreatePalette");
  }

  HostRaster* makeRaster(int32_t width, int32_t height) {
    winsimClearCallLog();
    HostRaster* raster = host_->createRaster(width, height);
    EXPECT_NE(raster, nullptr) << winsimCallLog();
    if (!raster) return nullptr;
    rasterDcName_ =
        lastResultOf(driverState.outputMode == 3 ? "WinGCreateDC" : "CreateCompatibleDC");
    return raster;
  }

  void makeWindow(int32_t width, int32_t height) {
    window_ = winsimCreateWindow(width, height);
    winsimClearCallLog();
    windowDc_ = GetDC(window_);
    windowDcName_ = lastResultOf("GetDC");
  }

  void TearDownShow() {
    if (windowDc_) ReleaseDC(window_, windowDc_);
    if (window_) winsimDestroyWindow(window_);
    windowDc_ = nullptr;
    window_ = nullptr;
    host_.reset();
    if (saved_) driverState = *saved_;
    saved_.reset();
  }

  int32_t show(HostRaster* raster, PixelRect rect) {
    winsimClearCallLog();
    return host_->device()->rasterShow(&raster->raster, &rect, windowDc_);
  }

  // The result of the last logged call of that name ("" when there is none).
  static std::string lastResultOf(const char* name) {
    std::string result;
    for (const LoggedCall& call : loggedCalls()) {
      if (call.name == name) result = call.result;
    }
    return result;
  }

  // The logged calls other than those of the palette selection.
  static std::vector<LoggedCall> blitCalls() {
    std::vector<LoggedCall> calls;
    for (const LoggedCall& call : loggedCalls()) {
      if (call.name != "SelectPalette" && call.name != "RealizePalette") calls.push_back(call);
    }
    return calls;
  }

  std::unique_ptr<TestHost> host_;
  std::unique_ptr<DriverState> saved_;
  HWND window_ = nullptr;
  HDC windowDc_ = nullptr;
  std::string paletteName_;
  std::string rasterDcName_;
  std::string windowDcName_;
};

#endif
