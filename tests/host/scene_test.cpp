// The scene program, run as a user runs it: it loads the shared driver from
// ../lib beside itself, renders through the DeviceRecord slots and writes a
// PNG of the simulated window. Under the sanitizer build the program is
// sanitized too, so a fault anywhere on that path fails here.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/host/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using program_run::Outcome;
using program_run::run;

fs::path sceneProgram() { return program_run::program("scene"); }

std::vector<unsigned char> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

uint32_t bigEndian(const std::vector<unsigned char>& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
         (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
}

class SceneProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = sceneProgram();
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built";
  }

  fs::path program_;
  ScratchFolder scratch_{"zadi_scene"};
};

TEST_F(SceneProgram, WritesTheRenderedWindowAsA640By480Png) {
  // The output folder does not exist yet: the program creates it.
  const fs::path output = scratch_ / "nested" / "scene.png";
  const Outcome result = run(program_, "--output '" + output.string() + "'");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("wrote " + output.string() + " (640 x 480, "), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(" triangles"), std::string::npos) << result.out;

  const std::vector<unsigned char> png = readFile(output);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(png.size(), 24u);
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(bigEndian(png, 16), 640u);
  EXPECT_EQ(bigEndian(png, 20), 480u);
  // A window of one or two flat colours compresses to a few kilobytes; the
  // shaded, dithered scene does not.
  EXPECT_GT(png.size(), 20000u);
}

TEST_F(SceneProgram, RefusesBadArgumentsAndExplainsItself) {
  const struct {
    const char* arguments;
    int status;
    const char* says;
  } cases[] = {
      {"--help", 0, "usage:"},
      {"--frobnicate", 2, "unknown argument --frobnicate"},
      {"--output", 2, "--output needs a PNG path"},
      {"-o picture.jpg", 2, "-o picture.jpg: only PNG is written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome result = run(program_, c.arguments);
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
  }
}

TEST_F(SceneProgram, FailsClearlyWithoutTheDriverBesideIt) {
  // A copy of the program with no ../lib next to it cannot load the driver.
  fs::create_directories(scratch_ / "bin");
  const fs::path copy = scratch_ / "bin" / "scene";
  fs::copy_file(program_, copy);
  const fs::path output = scratch_ / "scene.png";
  const Outcome result = run(copy, "--output '" + output.string() + "'");
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_NE(result.out.find("cannot load"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(output));
}

}  // namespace
