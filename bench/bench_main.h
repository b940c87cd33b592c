// What the Google Benchmark programs' mains share: the help request, and the
// run of every registered benchmark under the library's own options.
#ifndef ZADI_BENCH_BENCH_MAIN_H
#define ZADI_BENCH_BENCH_MAIN_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace bench_main {

// The arguments hold --help or -h.
inline bool helpAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

// After a program's own help text: the library's options, and 0 to exit with.
inline int libraryHelp() {
  benchmark::PrintDefaultHelp();
  return 0;
}

// On --help or -h: prints the program's own help (a printf format and its
// values), then the library's options, and is true.
template <typename... Values>
bool printedHelp(int argc, char** argv, const char* format, Values... values) {
  if (!helpAsked(argc, argv)) return false;
  if constexpr (sizeof...(values) == 0) {
    std::fputs(format, stdout);
  } else {
    std::printf(format, values...);
  }
  libraryHelp();
  return true;
}

// Every registered benchmark, with the library's options taken from the
// command line: 0, or 1 when an argument is not one of them.
inline int runBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_main

#endif
