// Binding wing32.dll: where it is loaded from, the ten entry points, and the
// library references the driver keeps.
#include "driver/wing_binding.h"

#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"
#include "tests/support/wing_names.h"

namespace {

using WinGBindingTest = DriverTest;

bool allEntriesBound() {
  const WinGEntryPoints& w = driverState.wing;
  return w.createDC && w.recommendDIBFormat && w.createBitmap && w.getDIBPointer &&
         w.getDIBColorTable && w.setDIBColorTable && w.createHalftonePalette &&
         w.createHalftoneBrush && w.bitBlt && w.stretchBlt;
}

TEST_F(WinGBindingTest, LoadsFromTheSystemDirectoryWithoutAnErrorBox) {
  ASSERT_EQ(bindWinG(), 1);
  EXPECT_NE(driverState.WinGLibrary, nullptr);
  EXPECT_TRUE(allEntriesBound());
  EXPECT_EQ(winsimLiveObjects("library"), 1);

  const std::vector<std::string> lines = callLogLines();
  const std::vector<std::string> names = loggedFunctions();
  size_t load = 0;
  while (load < names.size() && names[load] != "LoadLibraryA") ++load;
  ASSERT_LT(load, names.size());
  // The log writes the string as C source would.
  EXPECT_NE(lines[load].find(R"("C:\\WINDOWS\\SYSTEM32\\wing32.dll")"), std::string::npos)
      << lines[load];
  // The error mode is set just before the load and restored just after it.
  ASSERT_GE(load, 1u);
  ASSERT_LT(load + 1, names.size());
  EXPECT_EQ(names[load - 1], "SetErrorMode");
  EXPECT_NE(lines[load - 1].find("0x00008000"), std::string::npos) << lines[load - 1];
  EXPECT_EQ(names[load + 1], "SetErrorMode");
  EXPECT_EQ(countCalls("GetProcAddress"), 10);
  for (const char* name : kWinGNames) EXPECT_TRUE(logContains(name)) << name;

  unbindWinG();
  EXPECT_EQ(driverState.WinGLibrary, nullptr);
  EXPECT_EQ(winsimLiveObjects("library"), 0);
}

TEST_F(WinGBindingTest, TheCallersErrorModeIsRestoredWhetherOrNotTheLoadWorks) {
  constexpr UINT kHostMode = 0x0001;  // SEM_FAILCRITICALERRORS
  for (int present : {1, 0}) {
    SCOPED_TRACE(present);
    winsimReset();
    winsimSetLibraryPresent("wing32.dll", present);
    SetErrorMode(kHostMode);
    EXPECT_EQ(bindWinG(), present);
    EXPECT_EQ(SetErrorMode(0), kHostMode);
    unbindWinG();
  }
}

TEST_F(WinGBindingTest, WithoutASystemDirectoryNothingIsLoaded) {
  winsimFailCall("GetSystemDirectoryA", 1);
  EXPECT_EQ(bindWinG(), 0);
  EXPECT_EQ(driverState.WinGLibrary, nullptr);
  EXPECT_EQ(countCalls("LoadLibraryA"), 0);
  EXPECT_EQ(winsimLiveObjects("library"), 0);
}

TEST_F(WinGBindingTest, AMissingLibraryFailsQuietly) {
  winsimSetLibraryPresent("wing32.dll", 0);
  EXPECT_EQ(bindWinG(), 0);
  EXPECT_EQ(driverState.WinGLibrary, nullptr);
  EXPECT_EQ(countCalls("GetProcAddress"), 0);
  EXPECT_EQ(winsimLiveObjects("library"), 0);
}

TEST_F(WinGBindingTest, AnyMissingEntryPointReleasesTheLibrary) {
  for (size_t missing = 0; missing < 10; ++missing) {
    SCOPED_TRACE(kWinGNames[missing]);
    winsimReset();
    winsimHideExport("wing32.dll", kWinGNames[missing]);
    EXPECT_EQ(bindWinG(), 0);
    EXPECT_EQ(driverState.WinGLibrary, nullptr);
    // The lookup stops at the first missing name.
    EXPECT_EQ(countCalls("GetProcAddress"), static_cast<int>(missing) + 1);
    EXPECT_EQ(countCalls("FreeLibrary"), 1);
    EXPECT_EQ(winsimLiveObjects("library"), 0);
  }
}

TEST_F(WinGBindingTest, BindingAgainKeepsOneReference) {
  ASSERT_EQ(bindWinG(), 1);
  ASSERT_EQ(bindWinG(), 1);
  EXPECT_EQ(winsimLiveObjects("library"), 1);
  // A later binding that fails keeps the earlier one working.
  winsimHideExport("wing32.dll", "WinGStretchBlt");
  EXPECT_EQ(bindWinG(), 0);
  EXPECT_NE(driverState.WinGLibrary, nullptr);
  EXPECT_TRUE(allEntriesBound());
  EXPECT_EQ(winsimLiveObjects("library"), 1);
  unbindWinG();
  EXPECT_EQ(winsimLiveObjects("library"), 0);
  winsimClearCallLog();
  unbindWinG();
  EXPECT_EQ(countCalls("FreeLibrary"), 0);
}

TEST_F(WinGBindingTest, AProbeAndAnOpenThatBothBindLeaveOneReferenceUntilTheClose) {
  winsimSetVersion(kWindows95);
  TestHost host;
  ASSERT_TRUE(host.attach("MSWindowsWinG"));
  host.setOptions({{1001, 0}});
  ASSERT_EQ(host.probe(), 1);
  EXPECT_EQ(driverState.outputMode, 3);
  ASSERT_EQ(host.open(), 1);
  EXPECT_EQ(driverState.outputMode, 3);
  EXPECT_EQ(winsimLiveObjects("library"), 1);
  host.close();
  EXPECT_EQ(winsimLiveObjects("library"), 0);
  EXPECT_EQ(driverState.WinGLibrary, nullptr);
}

// A library that a probe bound stays loaded through an open and a close in
// mode 1 or 2; a later binding replaces it, so one reference at most.
TEST_F(WinGBindingTest, AnOpenWithoutWinGKeepsWhatAProbeBound) {
  winsimSetVersion(kWindows95);
  const struct {
    const char* name;
    std::vector<OpenOption> options;
    int32_t mode;
  } cases[] = {{"DIB section", {}, 2}, {"memory DIB", {{1000, 0}}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    ASSERT_TRUE(host.attach("MSWindows"));
    host.setOptions({{1001, 0}});
    ASSERT_EQ(host.probe(), 1);
    EXPECT_EQ(winsimLiveObjects("library"), 1);
    host.options() = c.options;
    ASSERT_EQ(host.open(), 1);
    EXPECT_EQ(driverState.outputMode, c.mode);
    EXPECT_EQ(winsimLiveObjects("library"), 1);
    winsimClearCallLog();
    host.close();
    EXPECT_EQ(countCalls("FreeLibrary"), 0);
    EXPECT_EQ(winsimLiveObjects("library"), 1);
    EXPECT_NE(driverState.WinGLibrary, nullptr);

    // The WinG device binds again, the older reference goes; its close
    // releases the only one.
    TestHost wing;
    ASSERT_EQ(wing.attachAndOpen("MSWindowsWinG"), 1);
    EXPECT_EQ(driverState.outputMode, 3);
    EXPECT_EQ(winsimLiveObjects("library"), 1);
    wing.close();
    EXPECT_EQ(winsimLiveObjects("library"), 0);
  }
}

// An open releases the binding an earlier open made, as it releases its
// tables: the WinG device opened again as the GDI device without a close
// leaves nothing loaded, and so does the WinG device opened twice.
TEST_F(WinGBindingTest, AnOpenReleasesTheLibraryAnEarlierOpenBound) {
  winsimSetVersion(kWindows95);
  const struct {
    const char* second;
    int32_t mode;
    int libraries;  // loaded while the second device is open
  } cases[] = {{"MSWindows", 2, 0}, {"MSWindowsWinG", 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    TestHost host;
    ASSERT_EQ(host.attachAndOpen("MSWindowsWinG"), 1);
    ASSERT_EQ(driverState.outputMode, 3);
    ASSERT_EQ(winsimLiveObjects("library"), 1);
    ASSERT_EQ(host.attachAndOpen(c.second), 1);
    EXPECT_EQ(driverState.outputMode, c.mode);
    EXPECT_EQ(winsimLiveObjects("library"), c.libraries);
    host.close();
    EXPECT_EQ(winsimLiveObjects("library"), 0);
    EXPECT_EQ(driverState.WinGLibrary, nullptr);
  }
}

// A probe's binding made after an open is the probe's: the next open in
// mode 2 keeps it, as it keeps any probe's.
TEST_F(WinGBindingTest, AProbeAfterAnOpenMakesTheBindingTheProbes) {
  winsimSetVersion(kWindows95);
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindowsWinG"), 1);
  ASSERT_TRUE(host.attach("MSWindows"));
  host.setOptions({{1001, 0}});
  ASSERT_EQ(host.probe(), 1);
  host.options().clear();
  ASSERT_EQ(host.open(), 1);
  EXPECT_EQ(driverState.outputMode, 2);
  EXPECT_EQ(winsimLiveObjects("library"), 1);
  host.close();
  EXPECT_EQ(winsimLiveObjects("library"), 1);
  unbindWinG();
}

// A failed open unloads the library it bound itself, not one a probe bound
// before it.
TEST_F(WinGBindingTest, AFailedOpenUnloadsOnlyTheLibraryItBound) {
  winsimSetVersion(kWindows95);
  for (bool probed : {false, true}) {
    SCOPED_TRACE(probed ? "probed first" : "not probed");
    TestHost host;
    ASSERT_TRUE(host.attach("MSWindowsWinG"));
    if (probed) {
      ASSERT_EQ(host.probe(), 1);
    }
    // The logical palette fails, after the binding and the tables.
    winsimFailCall("CreatePalette", 1);
    EXPECT_EQ(host.open(), 0);
    EXPECT_EQ(winsimLiveObjects("library"), probed ? 1 : 0);
    EXPECT_EQ(driverState.WinGLibrary != nullptr, probed);
    unbindWinG();
  }
}

}  // namespace
