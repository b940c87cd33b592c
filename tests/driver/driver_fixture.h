// Common ground for the device-lifecycle tests: a reset machine, a driver
// state as freshly loaded (for the fields the probe does not reset), and
// helpers to read the call log.
#ifndef ZADI_TESTS_DRIVER_DRIVER_FIXTURE_H
#define ZADI_TESTS_DRIVER_DRIVER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/heap.h"
#include "driver/release.h"
#include "driver/state.h"
#include "platform/winsim.h"

constexpr DWORD kWindowsNt4 = 0x05650004u;
constexpr DWORD kWindows95 = 0xC0000004u;
constexpr DWORD kWin32s = 0x80000A03u;

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heapFailAt(0);
    // What an earlier test left bound or allocated belongs to the old machine.
    releaseDeviceResources(true);
    winsimReset();
    resetDecisionsToLoadValues();
    winsimSetVersion(kWindowsNt4);
    winsimSetDisplay(8, 1);
    baselineBlocks_ = heapLiveBlocks();
    baselineObjects_ = winsimLiveObjects(nullptr);
  }

  void TearDown() override {
    heapFailAt(0);
    releaseDeviceResources(true);
    resetDecisionsToLoadValues();
  }

  // The fields a probe reads without resetting them, and the ones that
  // outlive an open, as they are when the library is loaded.
  static void resetDecisionsToLoadValues() {
    DriverState& s = driverState;
    s.versionClass = 0;
    s.outputMode = 0;
    s.forceMemoryDib = 0;
    s.requestedDepth = 0;
    s.wantWinG = 0;
    s.paletteDevice = 1;
    s.indexedRaster = 1;
    s.displayDepth = 8;
    s.rasterDepth = 8;
    s.gammaOption = 0;
    s.keepDepth16 = 0;
    s.orientation = 0;
    s.paletteBackground = 0;
    s.zBufferEnabled = 1;
  }

  int baselineBlocks_ = 0;
  int baselineObjects_ = 0;
};

// The call log as lines.
inline std::vector<std::string> callLogLines() {
  std::vector<std::string> lines;
  std::string current;
  for (const char* c = winsimCallLog(); *c; ++c) {
    if (*c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += *c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// The function name of each logged call, in order.
inline std::vector<std::string> loggedFunctions() {
  std::vector<std::string> names;
  for (const std::string& line : callLogLines()) names.push_back(line.substr(0, line.find('(')));
  return names;
}

inline int countCalls(const std::string& function) {
  int count = 0;
  for (const std::string& name : loggedFunctions()) count += name == function ? 1 : 0;
  return count;
}

inline bool logContains(const std::string& text) {
  return std::string(winsimCallLog()).find(text) != std::string::npos;
}

#endif
