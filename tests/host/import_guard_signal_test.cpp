// zadi-render goes on in a child process after its model import, watched by
// the process the user started: a signal that ends that one must end the
// program too, not leave it running on its own.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/host/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ImportGuard, ATerminatedZadiRenderLeavesNoProgramRunning) {
  const fs::path renderer = program_run::program("zadi-render");
  ASSERT_TRUE(fs::exists(renderer)) << renderer << " is not built";
  // A long orbit, named by a path no other run uses, so that a program
  // left over can be found by it.
  const ScratchFolder scratch("zadi_guard");
  const std::string out = (scratch / "long-orbit.png").string();
  const program_run::Outcome run = program_run::runCommand(
      "'" + renderer.string() + "' --frames 100000 -o '" + out + "' >/dev/null & pid=$!; " +
      "sleep 1; kill -TERM $pid; wait $pid; echo status $?; sleep 0.5; " +
      "ps -eo pid,args | grep -F '" + out + "' | grep -v grep || true");
  EXPECT_NE(run.out.find("status 143"), std::string::npos) << run.out;
  const size_t left = run.out.find(out);
  EXPECT_EQ(left, std::string::npos) << "still running:\n" << run.out;
  if (left != std::string::npos) {
    // Ended here so that the suite leaves nothing behind.
    const size_t line = run.out.rfind('\n', left);
    const int pid = std::atoi(run.out.c_str() + (line == std::string::npos ? 0 : line + 1));
    if (pid > 0) kill(pid, SIGKILL);
  }
}

}  // namespace
