// Where the driver library a host loads lies in the build: beside the test
// programs' bin/ folder, in lib/ (ctest names the build in ZADI_BUILD_DIR).
#ifndef ZADI_TESTS_SUPPORT_DRIVER_LIBRARY_H
#define ZADI_TESTS_SUPPORT_DRIVER_LIBRARY_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline std::string driverLibrary() {
  namespace fs = std::filesystem;
  if (const char* build = std::getenv("ZADI_BUILD_DIR")) {
    return (fs::path(build) / "lib" / "libZADI8Z20.so").string();
  }
  std::error_code error;
  return (fs::canonical("/proc/self/exe", error).parent_path().parent_path() / "lib" /
          "libZADI8Z20.so")
      .string();
}

#endif
