// Display detection: version classes, the open options and the choice of
// display depth, output mode and raster depth, in the open and the probe.
#include "driver/display.h"

#include <cstring>

#include "colour/palette.h"
#include "driver/device.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

using DisplayTest = DriverTest;

// Follows a display decision from the Windows version and the open options to the output mode and
// raster depth, through both the probe and the open. The two share DriverState but start
// differently: an open first resets its decisions, while a probe continues from what is there.
// Tests therefore reset the state themselves, or fill it with misleading values, before calling.
// Option processing marks a recognised code by setting this bit in the caller's array, so an array
// can be probed and then opened.
constexpr uint32_t kAccepted = 0x80000000u;

struct VersionCase {
  DWORD version;
  // 0 is the unsupported class, on which both the probe and the open fail.
  int32_t versionClass;
};

TEST_F(DisplayTest, VersionClasses) {
  // The low byte is the major version, the next byte the minor, and bit 31 is clear on NT. Minors
  // compare as plain numbers: 0x0A is 10 and passes the NT 3.x limit of 5, and 0x5F is 95, where
  // class 3 gives way to class 2.
  const VersionCase cases[] = {
      {0x00000003u, 0},                                      // NT 3.0
      {0x00000403u, 0},                                      // NT 3.4
      {0x00000503u, 1},                                      // NT 3.5
      {0x00003303u, 1},                                      // NT 3.51
      {0x00000A03u, 1},                                      // NT 3.10: minor 10
      {0x00000002u, 1},                                      // major 2 is not 3
      {0x00000004u, 1},                                      // NT 4.0
      {kWindowsNt4, 1}, {0x00000005u, 1}, {0x80000003u, 3},  // Win32s 3.0
      {kWin32s, 3},                                          // Win32s 3.10
      {0x80005E03u, 3},                                      // 3.94
      {0x80005F03u, 2},                                      // 3.95
      {0x80000004u, 2},                                      // Windows 95
      {kWindows95, 2},  {0xC0000A04u, 2},                    // 4.10
      {0x80000002u, 2},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.version);
    EXPECT_EQ(versionClassOf(c.version), c.versionClass);

    // Through the probe and the open, which fail on the unsupported class.
    winsimSetVersion(c.version);
    // The probe resets nothing, so the class found for the previous version must not be left in
    // place.
    resetDecisionsToLoadValues();
    TestHost host;
    ASSERT_TRUE(host.attach("MSWindows"));
    const int32_t probed = host.probe();
    EXPECT_EQ(driverState.versionClass, c.versionClass);
    const int32_t opened = host.open();
    EXPECT_EQ(driverState.versionClass, c.versionClass);
    EXPECT_EQ(probed, c.versionClass != 0 ? 1 : 0);
    EXPECT_EQ(opened, c.versionClass != 0 ? 1 : 0);
  }
}

// The option fields an open decides, as one comparable record.
struct OptionFields {
  int32_t gammaOption, forceMemoryDib, wantWinG, keepDepth16, orientation, requestedDepth;
  // Comparing bytes works because all fields are int32_t and leave no padding; a field of another
  // size could bring in bytes with no defined value.
  bool operator==(const OptionFields& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

OptionFields optionFields() {
  const DriverState& s = driverState;
  // Filled by position, so this order has to match the declaration of the fields.
  return {s.gammaOption, s.forceMemoryDib, s.wantWinG,
          s.keepDepth16, s.orientation,    s.requestedDepth};
}

struct OptionCase {
  const char* name;
  std::vector<OpenOption> options;
  OptionFields expected;       // after processing from the load values
  std::vector<bool> accepted;  // bit 31 of each code afterwards
};

TEST_F(DisplayTest, EveryOptionCodeAndItsAcceptanceBit) {
  // Orientation keeps only the sign, so -7 becomes -1 and 300 becomes 1. Codes 1000 and 1001 take
  // effect even with value 0. A depth other than 8 or 16 is refused and leaves an earlier 8
  // standing.
  const OptionCase cases[] = {
      {"1", {{1, 55}}, {0, 0, 0, 0, 0, 0}, {true}},
      {"gamma", {{2, 5}}, {5, 0, 0, 0, 0, 0}, {true}},
      {"memory DIB", {{1000, 0}}, {0, 1, 0, 0, 0, 0}, {true}},
      {"WinG", {{1001, 0}}, {0, 0, 1, 0, 0, 0}, {true}},
      {"keep 16", {{1002, 3}}, {0, 0, 0, 3, 0, 0}, {true}},
      {"orientation -7", {{1003, -7}}, {0, 0, 0, 0, -1, 0}, {true}},
      {"orientation 300", {{1003, 300}}, {0, 0, 0, 0, 1, 0}, {true}},
      {"orientation 0", {{1003, 1}, {1003, 0}}, {0, 0, 0, 0, 0, 0}, {true, true}},
      {"depth 8", {{1004, 8}}, {0, 0, 0, 0, 0, 8}, {true}},
      {"depth 16", {{1004, 16}}, {0, 0, 0, 0, 0, 16}, {true}},
      {"depth 24", {{1004, 24}}, {0, 0, 0, 0, 0, 0}, {false}},
      {"depth 0", {{1004, 8}, {1004, 0}}, {0, 0, 0, 0, 0, 8}, {true, false}},
      {"unknown codes",
       {{0, 1}, {3, 1}, {999, 1}, {1005, 8}, {0x7FFFFFFF, 1}},
       {0, 0, 0, 0, 0, 0},
       {false, false, false, false, false}},
      {"later wins",
       {{2, 1}, {1003, 1}, {2, 0}, {1003, -1}},
       {0, 0, 0, 0, -1, 0},
       {true, true, true, true}},
      {"code read without bit 31", {{kAccepted | 1003u, -2}}, {0, 0, 0, 0, -1, 0}, {true}},
      // An unknown code keeps whatever bit 31 it had.
      {"unknown keeps bit 31", {{kAccepted | 5u, 1}}, {0, 0, 0, 0, 0, 0}, {true}},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetDecisionsToLoadValues();
    // Processing marks the codes in place, so it works on a copy and the originals stay available
    // for comparison.
    std::vector<OpenOption> options = c.options;
    processOpenOptions(static_cast<int32_t>(options.size()), options.data());
    EXPECT_TRUE(optionFields() == c.expected);
    ASSERT_EQ(options.size(), c.accepted.size());
    for (size_t i = 0; i < options.size(); ++i) {
      EXPECT_EQ((options[i].code & kAccepted) != 0, c.accepted[i]) << i;
      // Apart from bit 31, the code must come back unchanged.
      EXPECT_EQ(options[i].code & ~kAccepted, c.options[i].code & ~kAccepted) << i;
      EXPECT_EQ(options[i].value, c.options[i].value) << i;
    }
  }
}

TEST_F(DisplayTest, ACountOfZeroOrLessProcessesNothing) {
  for (int32_t count : {0, -1, -100}) {
    SCOPED_TRACE(count);
    // Had either option been processed, orientation would be -1 or the output mode 1.
    OpenOption options[] = {{1003, -1}, {1000, 0}};
    TestHost host;
    ASSERT_TRUE(host.attach("MSWindows"));
    // Called through the slot, so that the count can disagree with the real length of the array.
    EXPECT_EQ(host.device()->deviceOpen(host.device(), 0, count, options), 1);
    EXPECT_EQ(driverState.orientation, 0);
    EXPECT_EQ(driverState.outputMode, 2);
    EXPECT_EQ(options[0].code, 1003u);
    EXPECT_EQ(options[1].code, 1000u);
    host.device()->deviceClose(0);
  }
}

TEST_F(DisplayTest, AProbedArrayOpensExactlyAsTheProbeDecided) {
  // A 24-bit display is refused by default; the requested depth of 8 below is what lets this open
  // succeed.
  winsimSetDisplay(24, 0);
  TestHost host;
  host.setOptions({{1003, -9}, {2, 1}, {1002, 1}, {1004, 8}, {42, 0}});
  ASSERT_TRUE(host.attach("MSWindows"));
  EXPECT_EQ(host.probe(), 1);
  const OptionFields probed = optionFields();
  const int32_t probedDepth = driverState.displayDepth;
  for (size_t i = 0; i < host.options().size(); ++i) {
    // Index 4 is code 42, the one unknown code in the list.
    EXPECT_EQ((host.options()[i].code & kAccepted) != 0, i != 4) << i;
  }
  // The array now carries bit 31 on four codes. The open must read past it and reach the same
  // decisions.
  EXPECT_EQ(host.open(), 1);
  EXPECT_TRUE(optionFields() == probed);
  EXPECT_EQ(driverState.displayDepth, probedDepth);
  EXPECT_EQ(driverState.orientation, -1);
  EXPECT_EQ(driverState.gammaOption, 1);
  EXPECT_EQ(driverState.gamma, 2.2f);
}

// What any earlier open or probe may have left in DriverState.
void leaveEveryDecisionChanged() {
  // The values differ from what a plain open on an 8-bit palette display should end with, so a
  // field the open forgot to reset would be caught.
  DriverState& s = driverState;
  s.versionClass = 3;
  s.outputMode = 3;
  s.forceMemoryDib = 1;
  s.wantWinG = 1;
  s.paletteDevice = 0;
  s.indexedRaster = 0;
  s.displayDepth = 24;
  s.rasterDepth = 16;
  s.gammaOption = 1;
  s.keepDepth16 = 1;
  s.orientation = -1;
  s.paletteBackground = 5;
}

TEST_F(DisplayTest, AnOpenStartsAgainFromTheResetValues) {
  struct Case {
    const char* device;
    int32_t requestedDepth;  // 8: the display is not asked, so nothing re-derives paletteDevice
    int32_t mode;
    int32_t wantWinG;
  };
  const Case cases[] = {
      {"MSWindows", 0, 2, 0},
      {"MSWindows", 8, 2, 0},
      {"MSWindowsWinG", 8, 3, 1},
  };
  winsimSetDisplay(8, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.device << ", requested depth " << c.requestedDepth);
    TestHost host;
    ASSERT_TRUE(host.attach(c.device));
    // Done after the attach and right before the open, so nothing in between can tidy the fields.
    // The two host requests are set afterwards because they are meant to survive.
    leaveEveryDecisionChanged();
    driverState.requestedDepth = c.requestedDepth;
    driverState.zBufferEnabled = 0;
    ASSERT_EQ(host.open(), 1);
    const DriverState& s = driverState;
    EXPECT_EQ(s.versionClass, 1);
    EXPECT_EQ(s.outputMode, c.mode);
    EXPECT_EQ(s.forceMemoryDib, 0);
    EXPECT_EQ(s.wantWinG, c.wantWinG);
    EXPECT_EQ(s.WinGLibrary != nullptr, c.mode == 3);
    // With depth 8 requested the display is not asked, so the 1 must come from the reset and not
    // from a new look at the device.
    EXPECT_EQ(s.paletteDevice, 1);
    EXPECT_NE(s.paletteHandle, nullptr);
    EXPECT_EQ(s.indexedRaster, 1);
    EXPECT_EQ(s.displayDepth, 8);
    EXPECT_EQ(s.rasterDepth, 8);
    EXPECT_EQ(s.gammaOption, 0);
    EXPECT_EQ(s.gamma, 1.0f);
    EXPECT_EQ(s.keepDepth16, 0);
    EXPECT_EQ(s.orientation, 0);
    EXPECT_EQ(s.paletteBackground, 0);
    // The host's requests outlive the open.
    EXPECT_EQ(s.requestedDepth, c.requestedDepth);
    EXPECT_EQ(s.zBufferEnabled, 0);
    // With the ZBuffer switched off, the open puts the idle routine in the clearing slot.
    EXPECT_EQ(host.device()->clearDepthRect, idleDepthClear);
    host.close();
    resetDecisionsToLoadValues();
  }
}

TEST_F(DisplayTest, AProbeDecidesFromWhatTheLastOpenLeft) {
  // A true-colour display opens only with the memory DIB forced; the probe
  // that follows starts from that decision, as it resets nothing.
  winsimSetDisplay(24, 0);
  TestHost host;
  host.setOptions({{1000, 0}, {1003, -1}, {2, 1}});
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  ASSERT_EQ(driverState.outputMode, 1);
  // With no options left, the decisions checked after the probe can only be those of the open
  // before it.
  host.setOptions({});
  EXPECT_EQ(host.probe(), 1);
  EXPECT_EQ(driverState.outputMode, 1);
  EXPECT_EQ(driverState.forceMemoryDib, 1);
  EXPECT_EQ(driverState.orientation, -1);
  EXPECT_EQ(driverState.gammaOption, 1);
  EXPECT_EQ(driverState.displayDepth, 24);
  // A fresh open forgets the forced mode, and the same display then fails.
  ASSERT_TRUE(host.attach("MSWindows"));
  // Without the memory DIB, 24 bits lead to mode 2 with 16-bit rasters, which the open refuses.
  EXPECT_EQ(host.open(), 0);
  EXPECT_EQ(driverState.forceMemoryDib, 0);
  EXPECT_EQ(driverState.outputMode, 2);
  EXPECT_EQ(driverState.rasterDepth, 16);
}

struct DisplayCase {
  const char* name;
  DWORD version;
  int bits;
  int palette;
  bool wingPresent;
  // Name of one WinG function to hide, or null to leave all of them visible. With one hidden the
  // binding fails as if the library were absent.
  const char* hiddenExport;
  const char* device;
  std::vector<OpenOption> options;
  int32_t probed;  // from the load values
  int32_t opened;
  int32_t mode;
  int32_t displayDepth;
  int32_t rasterDepth;
  // Stays at 1 when the options request a depth, even on a 24-bit display without a palette,
  // because the display is then not asked.
  int32_t paletteDevice;
  int32_t wantWinG;  // after the open: cleared when the binding failed
};

TEST_F(DisplayTest, EachDisplayCase) {
  // An open succeeds in exactly the rows with 8-bit rasters. In mode 2 a display of 16 bits or
  // more gives 16-bit rasters, unless depth 8 is requested; modes 1 and 3 give 8 bits on any
  // display listed. Win32s turns to WinG unasked and falls back to mode 1, while the other
  // versions fall back to mode 2. On 24 bits the WinG device fails its probe yet opens, since the
  // open takes the wish for WinG from the device name.
  const DisplayCase cases[] = {
      // clang-format off
      {"8-bit palette",                    kWindowsNt4, 8,  1, true,  nullptr,                   "MSWindows",     {},           1, 1, 2, 8,  8,  1, 0},
      {"8-bit without palette",            kWindowsNt4, 8,  0, true,  nullptr,                   "MSWindows",     {},           1, 1, 2, 8,  8,  0, 0},
      {"15 bits",                          kWindowsNt4, 15, 0, true,  nullptr,                   "MSWindows",     {},           1, 1, 2, 15, 8,  0, 0},
      {"15 bits kept 16",                  kWindowsNt4, 15, 0, true,  nullptr,                   "MSWindows",     {{1002, 1}},  0, 0, 2, 16, 16, 0, 0},
      {"16 bits",                          kWindowsNt4, 16, 0, true,  nullptr,                   "MSWindows",     {},           0, 0, 2, 16, 16, 0, 0},
      {"16 bits kept 16",                  kWindowsNt4, 16, 0, true,  nullptr,                   "MSWindows",     {{1002, 1}},  0, 0, 2, 16, 16, 0, 0},
      {"24 bits",                          kWindowsNt4, 24, 0, true,  nullptr,                   "MSWindows",     {},           0, 0, 2, 24, 16, 0, 0},
      {"24 bits depth 8",                  kWindowsNt4, 24, 0, true,  nullptr,                   "MSWindows",     {{1004, 8}},  1, 1, 2, 8,  8,  1, 0},
      {"24 bits memory DIB",               kWindowsNt4, 24, 0, true,  nullptr,                   "MSWindows",     {{1000, 0}},  1, 1, 1, 24, 8,  0, 0},
      {"32 bits",                          kWindows95,  32, 0, true,  nullptr,                   "MSWindows",     {},           0, 0, 2, 32, 16, 0, 0},
      {"32 bits depth 8",                  kWindows95,  32, 0, true,  nullptr,                   "MSWindows",     {{1004, 8}},  1, 1, 2, 8,  8,  1, 0},
      {"32 bits memory DIB",               kWindows95,  32, 0, true,  nullptr,                   "MSWindows",     {{1000, 0}},  1, 1, 1, 32, 8,  0, 0},
      {"8 bits depth 16",                  kWindowsNt4, 8,  1, true,  nullptr,                   "MSWindows",     {{1004, 16}}, 0, 0, 2, 16, 16, 1, 0},
      {"Win32s without WinG",              kWin32s,     8,  1, false, nullptr,                   "MSWindows",     {},           1, 1, 1, 8,  8,  1, 0},
      {"Win32s without WinG, WinG device", kWin32s,     8,  1, false, nullptr,                   "MSWindowsWinG", {},           1, 1, 1, 8,  8,  1, 0},
      {"Win32s with WinG",                 kWin32s,     8,  1, true,  nullptr,                   "MSWindows",     {},           1, 1, 3, 8,  8,  1, 0},
      {"Win32s with WinG, WinG device",    kWin32s,     8,  1, true,  nullptr,                   "MSWindowsWinG", {},           1, 1, 3, 8,  8,  1, 1},
      {"WinG device on 95",                kWindows95,  8,  1, true,  nullptr,                   "MSWindowsWinG", {},           1, 1, 3, 8,  8,  1, 1},
      {"WinG device on 95 without wing32", kWindows95,  8,  1, false, nullptr,                   "MSWindowsWinG", {},           1, 1, 2, 8,  8,  1, 0},
      {"WinG device, export missing",      kWindowsNt4, 8,  1, true,  "WinGCreateHalftoneBrush", "MSWindowsWinG", {},           1, 1, 2, 8,  8,  1, 0},
      {"WinG device on 24 bits",           kWindowsNt4, 24, 0, true,  nullptr,                   "MSWindowsWinG", {},           0, 1, 3, 24, 8,  0, 1},
      {"GDI device asking for WinG",       kWindows95,  16, 0, true,  nullptr,                   "MSWindows",     {{1001, 0}},  1, 1, 3, 16, 8,  0, 1},
      {"memory DIB before WinG",           kWindows95,  8,  1, true,  nullptr,                   "MSWindowsWinG", {{1000, 0}},  1, 1, 1, 8,  8,  1, 1},
      // clang-format on
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes first, as the version, display and library settings below must be made on a fresh
    // simulation.
    winsimReset();
    winsimSetVersion(c.version);
    winsimSetDisplay(c.bits, c.palette);
    winsimSetLibraryPresent("wing32.dll", c.wingPresent ? 1 : 0);
    if (c.hiddenExport) winsimHideExport("wing32.dll", c.hiddenExport);
    resetDecisionsToLoadValues();
    {
      // The inner scope ends the host before the objects are counted.
      TestHost host;
      host.options() = c.options;
      ASSERT_TRUE(host.attach(c.device));
      EXPECT_EQ(host.probe(), c.probed);
      // Runs on the array the probe has already marked, so each row also covers a probe followed
      // by an open.
      EXPECT_EQ(host.open(), c.opened);
      EXPECT_EQ(driverState.outputMode, c.mode);
      EXPECT_EQ(driverState.displayDepth, c.displayDepth);
      EXPECT_EQ(driverState.rasterDepth, c.rasterDepth);
      EXPECT_EQ(driverState.paletteDevice, c.paletteDevice);
      EXPECT_EQ(driverState.indexedRaster, c.rasterDepth <= 8 ? 1 : 0);
      // The library is held only in mode 3. In the last row the forced memory DIB wins, so
      // wantWinG stays 1 with nothing loaded.
      EXPECT_EQ(driverState.WinGLibrary != nullptr, c.mode == 3);
      EXPECT_EQ(driverState.wantWinG, c.wantWinG);
    }
    // A refused open on a palette display, such as the row with 8 bits and depth 16, can leave its
    // logical palette behind; this releases it before the count.
    releaseDeviceResources(true);
    EXPECT_EQ(winsimLiveObjects(nullptr), 0);
  }
}

}  // namespace
