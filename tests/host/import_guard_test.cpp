// The import guard against an importer that crashes or ends the program:
// the process watching says so once, naming the file, and ends with
// status 2; an import that is over leaves the program to end as it will.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/lib/import_bound.h"

namespace {

TEST(ImportGuardDeathTest, ACrashOrAnEndDuringTheImportIsOneMessageAndStatusTwo) {
  // The crash is the importer's own: with the default action, not a
  // sanitizer's report.
  auto crash = [] {
    signal(SIGSEGV, SIG_DFL);
    raise(SIGSEGV);
  };
  EXPECT_EXIT(
      {
        zhost::ImportGuard guard("model.x", 30, stderr);
        crash();
      },
      testing::ExitedWithCode(2),
      "model.x: the importer crashed on this file \\(Segmentation fault\\)");
  EXPECT_EXIT(
      {
        zhost::ImportGuard guard("model.x", 30, stderr);
        _exit(5);
      },
      testing::ExitedWithCode(2),
      "model.x: the importer ended the program while reading this file \\(status 5\\)");
  EXPECT_EXIT(
      {
        zhost::ImportGuard guard("model.x", 30, stderr);
        guard.finished();
        std::fprintf(stderr, "rendered\n");
        _exit(3);
      },
      testing::ExitedWithCode(3), "^rendered\n$");
}

}  // namespace
