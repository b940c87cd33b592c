// Running our host programs as a user runs them, and reading back the PNGs
// they write.
#ifndef ZADI_TESTS_HOST_PROGRAM_RUN_H
#define ZADI_TESTS_HOST_PROGRAM_RUN_H

#include <sys/wait.h>
#include <unistd.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace program_run {

namespace fs = std::filesystem;

// ctest names the build directory; run by hand, the programs sit beside us.
inline fs::path program(const std::string& name) {
  if (const char* build = std::getenv("ZADI_BUILD_DIR")) return fs::path(build) / "bin" / name;
  std::error_code error;
  return fs::canonical("/proc/self/exe", error).parent_path() / name;
}

struct Outcome {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;  // stdout and stderr together
};

// Runs a shell command, appending what it writes to its standard output to
// `out`: its exit status, or -1 when it did not start or exit normally.
inline int runPiped(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
  const int status = pclose(pipe);
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A shell command line, its stderr joined to its stdout.
inline Outcome runCommand(const std::string& commandLine) {
  Outcome result;
  result.status = runPiped(commandLine + " 2>&1", &result.out);
  return result;
}

inline Outcome run(const fs::path& program, const std::string& arguments) {
  return runCommand("'" + program.string() + "' " + arguments);
}

struct Split {
  int status = -1;
  std::string out;  // standard output alone
  std::string err;  // standard error alone
};

inline std::string slurp(const fs::path& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}

// Runs the program in `directory` (when not empty), keeping its standard
// output and standard error apart; `environment` goes before the command
// ("ZADI_DRIVER=...").
inline Split runSplit(const fs::path& program, const std::string& arguments,
                      const fs::path& directory = {}, const std::string& environment = {}) {
  Split result;
  const fs::path err =
      fs::temp_directory_path() / ("zadi_stderr_" + std::to_string(getpid()) + "_" +
                                   std::to_string(reinterpret_cast<uintptr_t>(&result)));
  std::string command = directory.empty() ? "" : "cd '" + directory.string() + "' && ";
  command += environment + " '" + program.string() + "' " + arguments + " 2>'" + err.string() + "'";
  result.status = runPiped(command, &result.out);
  result.err = slurp(err);
  std::error_code ignored;
  fs::remove(err, ignored);
  return result;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

// An 8-bit RGB PNG (as the simulated machine writes them); false otherwise.
inline bool readPng(const fs::path& path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace program_run

#endif
