// cmake --install into a prefix, the prefix moved, and the installed
// programs run from another folder: each finds its driver and the simulated
// machine in ../lib; a copy of a program with no ../lib is pointed at a
// driver with --driver or ZADI_DRIVER.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using program_run::Picture;
using program_run::Split;

fs::path buildDir() {
  if (const char* build = std::getenv("ZADI_BUILD_DIR")) return build;
  std::error_code error;
  return fs::canonical("/proc/self/exe", error).parent_path().parent_path();
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_ / "elsewhere");
    const fs::path first = scratch_ / "first";
    const std::string command = std::string("'") + ZADI_CMAKE_COMMAND + "' --install '" +
                                buildDir().string() + "' --prefix '" + first.string() +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Moved after the install: nothing may point back at the first place.
    prefix_ = scratch_ / "moved";
    fs::rename(first, prefix_);
  }
  std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

  ScratchFolder scratch_{"zadi_install"};
  fs::path prefix_;
};

TEST_F(Installed, TheInstalledProgramsRenderFromAnotherFolder) {
  const struct {
    const char* program;
    const char* arguments;
    const char* says;
  } cases[] = {
      {"zadi-render", "--size 80x60 -o x.png", "output mode 2 (DIB section)"},
      {"zadi-render", "--size 80x60 --device wing -o x.png", "output mode 3 (WinG bitmap)"},
      {"zadi-render", "/usr/share/assimp/models/OBJ/spider.obj --size 80x60 -o x.png",
       "wrote x.png"},
      {"scene", "-o x.png", "wrote x.png"},
      // The viewer, on SDL's window-less driver, saving what it shows.
      {"zadi-view", "--size 80x60 --script script.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    fs::remove(scratch_ / "elsewhere" / "x.png");
    std::ofstream(scratch_ / "elsewhere" / "script.txt") << "save x.png\n";
    const Split result = program_run::runSplit(prefix_ / "bin" / c.program, c.arguments,
                                               scratch_ / "elsewhere", "SDL_VIDEODRIVER=dummy");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
    Picture picture;
    EXPECT_TRUE(program_run::readPng(scratch_ / "elsewhere" / "x.png", &picture));
  }
}

TEST_F(Installed, ACopiedProgramIsPointedAtItsDriverByOptionOrEnvironment) {
  const fs::path copy = scratch_ / "copy" / "bin" / "zadi-render";
  fs::create_directories(copy.parent_path());
  // The build's program: the simulated machine it links stays in the build.
  fs::copy_file(buildDir() / "bin" / "zadi-render", copy);
  const fs::path driver = prefix_ / "lib" / "libZADI8Z20.so";
  const fs::path missing = scratch_ / "none" / "libZADI8Z20.so";
  const struct {
    std::string arguments;
    std::string environment;
    int status;
    std::string says;  // on standard error
  } cases[] = {
      {"", "", 1, "cannot load " + (scratch_ / "copy" / "lib" / "libZADI8Z20.so").string()},
      {"", "ZADI_DRIVER=", 1, "--driver PATH or in ZADI_DRIVER"},
      {"--driver " + quoted(driver), "", 0, ""},
      {"", "ZADI_DRIVER=" + quoted(driver), 0, ""},
      // The option comes before the environment.
      {"--driver " + quoted(driver), "ZADI_DRIVER=" + quoted(missing), 0, ""},
      {"--driver " + quoted(missing), "ZADI_DRIVER=" + quoted(driver), 1,
       "cannot load " + missing.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment + " " + c.arguments);
    fs::remove(scratch_ / "elsewhere" / "x.png");
    const Split result = program_run::runSplit(copy, "--size 80x60 -o x.png " + c.arguments,
                                               scratch_ / "elsewhere", c.environment);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(fs::exists(scratch_ / "elsewhere" / "x.png"), c.status == 0);
  }
}

}  // namespace
