// KERNEL32's loader and friends: where LoadLibraryA looks, reference counts,
// hidden exports, SetErrorMode and GetSystemDirectoryA.
#include <cstring>

#include "platform/wing.h"
#include "tests/platform/machine_fixture.h"
#include "tests/support/wing_names.h"

namespace {

TEST_F(Machine, LoadLibraryLooksOnlyInTheSystemDirectory) {
  // Matching ignores case, and a path is accepted when its directory is exactly the system
  // directory. The parent, a subdirectory and a relative path all fail.
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"wing32.dll", true},
      {"WING32.DLL", true},
      {"wing32", true},  // ".dll" is implied
      {"C:\\WINDOWS\\SYSTEM32\\wing32.dll", true},
      {"c:\\windows\\system32\\WinG32.dll", true},
      {"C:\\WINDOWS\\wing32.dll", false},
      {".\\wing32.dll", false},
      {"D:\\GAMES\\wing32.dll", false},
      {"C:\\WINDOWS\\SYSTEM32\\sub\\wing32.dll", false},
      {"wing32.dll.", true},
      {"wing32.", false},  // a trailing dot means no ".dll" is added
      {"nosuch.dll", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the error left by the previous case, so the check below sees what this load set.
    SetLastError(0);
    HMODULE module = LoadLibraryA(c.name);
    if (c.found) {
      ASSERT_NE(module, nullptr);
      // Older callers take small values for error codes, so a real handle has to stay clear of
      // that range.
      EXPECT_GE(reinterpret_cast<uintptr_t>(module), 32u);
      EXPECT_TRUE(FreeLibrary(module));
    } else {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    // Holds for both outcomes: a found library has been freed, and a failed load must not be
    // counted.
    EXPECT_EQ(winsimLiveObjects("library"), 0);
  }
}

TEST_F(Machine, AbsentLibraryIsNotFound) {
  // The spelling differs from the one loaded below, so presence is matched without regard to case.
  winsimSetLibraryPresent("WinG32.dll", 0);
  EXPECT_EQ(LoadLibraryA("wing32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // Giving the full path does not get round the absence.
  EXPECT_EQ(LoadLibraryA("C:\\WINDOWS\\SYSTEM32\\wing32.dll"), nullptr);
  winsimSetLibraryPresent("wing32.dll", 1);
  HMODULE module = LoadLibraryA("wing32.dll");
  EXPECT_NE(module, nullptr);
  FreeLibrary(module);
  // Reset makes it present again.
  winsimSetLibraryPresent("wing32.dll", 0);
  winsimReset();
  module = LoadLibraryA("wing32.dll");
  EXPECT_NE(module, nullptr);
  FreeLibrary(module);
}

TEST_F(Machine, LibrariesAreReferenceCounted) {
  HMODULE first = LoadLibraryA("wing32.dll");
  // Another case and a full path still name the same module, so the handle is the same and its
  // count goes up.
  HMODULE second = LoadLibraryA("C:\\WINDOWS\\SYSTEM32\\WING32.DLL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  // Counts references and not modules: one library loaded twice gives 2.
  EXPECT_EQ(winsimLiveObjects("library"), 2);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(winsimLiveObjects("library"), 1);
  EXPECT_NE(GetProcAddress(first, "WinGCreateDC"), nullptr);  // still loaded
  // The second release matches the second load, and from here the handle is dead.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(winsimLiveObjects("library"), 0);
  // The handle is stale now.
  EXPECT_EQ(GetProcAddress(first, "WinGCreateDC"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Machine, GetProcAddressFindsTheTenWinGNamesUnlessHidden) {
  // Hidden before the load, and under a library name in different case.
  winsimHideExport("WING32.DLL", "WinGCreateHalftoneBrush");
  HMODULE module = LoadLibraryA("wing32.dll");
  ASSERT_NE(module, nullptr);
  for (const char* name : kWinGNames) {
    SCOPED_TRACE(name);
    SetLastError(0);
    FARPROC address = GetProcAddress(module, name);
    // Just the hidden name may fail; the other names must still resolve.
    if (std::strcmp(name, "WinGCreateHalftoneBrush") == 0) {
      EXPECT_EQ(address, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    } else {
      EXPECT_NE(address, nullptr);
    }
  }
  // Only WinG's own exports, not whatever the library links with.
  EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "winsimInternalWinG"), nullptr);
  // A pointer this small stands for an ordinal, so it must be turned down without being read as a
  // string.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(3)), nullptr);  // an ordinal
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FreeLibrary(module);
}

TEST_F(Machine, BoundWinGEntryPointWorks) {
  HMODULE module = LoadLibraryA("wing32.dll");
  // The step through void (*)(void) is the generic function pointer type, which lets compilers
  // accept the cast without a mismatch warning.
  auto createDc = reinterpret_cast<WinGCreateDCFn>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(module, "WinGCreateDC")));
  ASSERT_NE(createDc, nullptr);
  HDC dc = createDc();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(winsimLiveObjects("dc"), 1);
  // The DC goes before the library whose entry point made it.
  EXPECT_TRUE(DeleteDC(dc));
  FreeLibrary(module);
}

TEST_F(Machine, SetErrorModeReturnsThePreviousMode) {
  // Each call returns the mode set by the one before, so the first must find zero and the last
  // puts zero back.
  EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), 0u);
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
  EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_FAILCRITICALERRORS));
}

TEST_F(Machine, GetSystemDirectoryFollowsTheBufferRules) {
  const char expected[] = "C:\\WINDOWS\\SYSTEM32";
  // The length without the null: 19 characters.
  const UINT length = sizeof(expected) - 1;
  char buffer[64];
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof(buffer)), length);
  EXPECT_STREQ(buffer, expected);
  // Exactly the length: no room for the null, so the size needed, untouched.
  std::memset(buffer, 'x', sizeof(buffer));
  // A buffer of 19 is one short, so the answer is 20 and the filler stays. With 20 the call
  // succeeds and returns 19, so a result not below the buffer size means failure.
  EXPECT_EQ(GetSystemDirectoryA(buffer, length), length + 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetSystemDirectoryA(buffer, length + 1), length);
  EXPECT_STREQ(buffer, expected);
  // The size query: a null buffer of size 0 must not be written.
  EXPECT_EQ(GetSystemDirectoryA(nullptr, 0), length + 1);
}

}  // namespace
