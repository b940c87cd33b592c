// Every allocation and every platform call of an open, made to fail in turn:
// the open answers as a failure there should make it answer, and the next
// good open and close leave nothing behind.
#include <map>
#include <set>
#include <string>

#include "colour/shade.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

struct OpenConfig {
  const char* name;
  DWORD version;
  int bits;
  int palette;
  const char* device;
  std::vector<OpenOption> options;
};

const OpenConfig kConfigs[] = {
    {"palette display", kWindowsNt4, 8, 1, "MSWindows", {}},
    {"WinG", kWindows95, 8, 1, "MSWindowsWinG", {}},
    {"15 bits, memory DIB", kWindowsNt4, 15, 0, "MSWindows", {{1000, 0}}},
    {"Win32s, WinG device", kWin32s, 8, 1, "MSWindowsWinG", {}},
};

class FaultInjectionTest : public DriverTest {
 protected:
  void configure(const OpenConfig& config) {
    winsimReset();
    winsimSetVersion(config.version);
    winsimSetDisplay(config.bits, config.palette);
  }

  // One open on a fresh host; the host is closed again if it opened.
  int32_t openOnce(const OpenConfig& config, int32_t* displayDepth = nullptr) {
    TestHost host;
    host.options() = config.options;
    if (!host.attach(config.device)) return -1;
    const int32_t result = host.open();
    if (result == 1) {
      EXPECT_EQ(host.device()->deviceOpen, nullptr);
      EXPECT_NE(host.device()->deviceClose, nullptr);
    } else {
      EXPECT_NE(host.device()->deviceOpen, nullptr);
      EXPECT_EQ(host.device()->deviceClose, nullptr);
    }
    if (displayDepth) *displayDepth = driverState.displayDepth;
    return result;
  }

  // After a good open and close, nothing of the driver's is left.
  void expectCleanAfterGoodOpen(const OpenConfig& config, bool checkObjects) {
    heapFailAt(0);
    ASSERT_EQ(openOnce(config), 1);
    EXPECT_EQ(heapLiveBlocks(), baselineBlocks_);
    if (checkObjects) {
      EXPECT_EQ(winsimLiveObjects(nullptr), 0);
    }
  }

  // How many allocations `run` makes: fail one far ahead, then count the
  // allocations still needed to reach it.
  template <typename Run>
  static int allocationsOf(Run run) {
    for (int ahead = 1 << 12;; ahead *= 2) {
      heapFailAt(ahead);
      if (!run()) continue;
      int reached = 0;
      while (reached < ahead) {
        void* block = heapAlloc(1);
        if (!block) break;
        heapFree(block);
        ++reached;
      }
      heapFailAt(0);
      if (reached < ahead) return ahead - 1 - reached;
    }
  }
};

// Failing allocation n of an open, for the open's own allocations and for a
// spread of those of the shade-table rebuild it ends with (thousands, of the
// colour matcher; a failure there is not the open's).
std::vector<int> allocationsToFail(int own, int total) {
  std::vector<int> points;
  for (int n = 1; n <= own; ++n) points.push_back(n);
  for (int step = 1; own + step < total; step *= 2) points.push_back(own + step);
  if (total > own) points.push_back(total);
  return points;
}

TEST_F(FaultInjectionTest, EveryAllocationOfAnOpen) {
  for (const OpenConfig& config : kConfigs) {
    SCOPED_TRACE(config.name);
    configure(config);
    const int total = allocationsOf([&] { return openOnce(config) == 1; });
    int rebuild = 0;
    {
      TestHost host;
      host.options() = config.options;
      ASSERT_EQ(host.attachAndOpen(config.device), 1);
      rebuild = allocationsOf([] {
        rebuildShadeTables();
        return true;
      });
    }
    const int own = total - rebuild;
    ASSERT_GT(own, 0);
    ASSERT_EQ(heapLiveBlocks(), baselineBlocks_);
    int failedOpens = 0;
    for (int n : allocationsToFail(own, total)) {
      SCOPED_TRACE(n);
      heapFailAt(n);
      const int32_t result = openOnce(config);
      heapFailAt(0);
      ASSERT_TRUE(result == 0 || result == 1);
      // The first allocation is the ExpTable, without which nothing opens;
      // the rebuild cannot make the open fail.
      if (n == 1) {
        EXPECT_EQ(result, 0);
      }
      if (n > own) {
        EXPECT_EQ(result, 1);
      }
      failedOpens += result == 0 ? 1 : 0;
      expectCleanAfterGoodOpen(config, true);
    }
    // ExpTable, ReciprocalTable, both shade blocks, and the logical palette
    // where there is one.
    EXPECT_GE(failedOpens, config.palette ? 5 : 4);
  }
}

// What an open answers when the nth call of a function fails; and, for the
// 15-bit display, the display depth it settles on.
struct Expectation {
  int32_t result;
  int32_t displayDepth;
};

Expectation expectedWhenFailing(const OpenConfig& config, const std::string& function, int nth) {
  const bool fifteen = config.bits == 15;
  Expectation e{1, fifteen ? 15 : 8};
  // The screen DC of the display detection, and the logical palette.
  if ((function == "GetDC" && nth == 1) || function == "CreatePalette") e.result = 0;
  if (fifteen) {
    if (function == "GetDeviceCaps" && nth == 1) e.displayDepth = 0;
    // The 15-or-16 test answers 16 at any of its errors.
    if (function == "CreateCompatibleDC" || function == "CreateBitmap" ||
        (function == "SelectObject" && nth == 1) || function == "SetPixel" ||
        function == "GetBitmapBits") {
      e.displayDepth = 16;
    }
    if (function == "GetDC") e.displayDepth = 8;  // never asked
  }
  return e;
}

// A failed release leaves its object, whatever the caller does.
bool isRelease(const std::string& function) {
  return function == "DeleteObject" || function == "DeleteDC" || function == "ReleaseDC" ||
         function == "FreeLibrary";
}

TEST_F(FaultInjectionTest, EveryPlatformCallOfAnOpen) {
  for (const OpenConfig& config : kConfigs) {
    SCOPED_TRACE(config.name);
    configure(config);
    std::map<std::string, int> calls;
    {
      TestHost host;
      host.options() = config.options;
      ASSERT_TRUE(host.attach(config.device));
      winsimClearCallLog();
      ASSERT_EQ(host.open(), 1);
      for (const std::string& name : loggedFunctions()) ++calls[name];
    }
    ASSERT_FALSE(calls.empty());
    if (config.bits == 8) {
      ASSERT_TRUE(calls.count("CreatePalette"));
    }
    for (const auto& [function, count] : calls) {
      for (int nth = 1; nth <= count; ++nth) {
        SCOPED_TRACE(::testing::Message() << function << " #" << nth);
        configure(config);
        TestHost host;
        host.options() = config.options;
        ASSERT_TRUE(host.attach(config.device));
        winsimFailCall(function.c_str(), nth);
        const int32_t result = host.open();
        const Expectation expected = expectedWhenFailing(config, function, nth);
        EXPECT_EQ(result, expected.result);
        if (config.bits == 15) {
          EXPECT_EQ(driverState.displayDepth, expected.displayDepth);
        }
        host.close();
        winsimFailCall(function.c_str(), 0);
        expectCleanAfterGoodOpen(config, !isRelease(function));
      }
    }
  }
}

}  // namespace
