// The replay form of a fuzzer, built by the ordinary build: it runs every
// saved input of the given corpus folders (or files) once through the
// fuzzer's entry point, so that the suite proves them without fuzzing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Arguments are first gathered into one list of files, so a bad one ends the run with status 2
// before any input is replayed. The sorted list is then read file by file, each handed whole to
// the entry point. A harness that aborts takes the process down with it, so the final status tells
// only whether there was anything to run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

void usage(FILE* out, const char* program) {
  std::fprintf(out,
               "usage: %s CORPUS...\n\n"
               "Runs every file in each CORPUS folder (or each CORPUS file) once through this\n"
               "fuzzer's harness, which aborts on a fault. Prints how many inputs it ran.\n",
               program);
}

// Takes a folder's regular files without descending into subfolders. An empty folder succeeds and
// adds nothing; one that cannot be opened gives false.
bool collect(const fs::path& path, std::vector<fs::path>* files) {
  std::error_code error;
  if (fs::is_directory(path, error)) {
    for (const auto& entry : fs::directory_iterator(path, error)) {
      if (entry.is_regular_file()) files->push_back(entry.path());
    }
    return !error;
  }
  if (fs::is_regular_file(path, error)) {
    files->push_back(path);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage(argc < 2 ? stderr : stdout, argv[0]);
    return argc < 2 ? 2 : 0;
  }
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    if (!collect(argv[i], &files)) {
      std::fprintf(stderr, "%s: %s is neither a folder nor a file\n", argv[0], argv[i]);
      return 2;
    }
  }
  // Directory iteration has no set order; sorting makes runs repeatable. A file given twice runs
  // twice.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // The iterators bypass the stream's state, so this catches a failed open.
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
      return 2;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs replayed\n", files.size());
  // An empty corpus must not pass for a proven one.
  return files.empty() ? 1 : 0;
}
