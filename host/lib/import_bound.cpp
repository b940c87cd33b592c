#include "host/lib/import_bound.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zhost {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a byte or the end of `from` until `deadline`: 1 a byte, 0 the
// end (the writer is gone), -1 the deadline passed.
int awaitWord(int from, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return -1;
    pollfd watched = {from, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0 && errno != EINTR) return 0;
    if (ready <= 0) continue;
    char byte = 0;
    const ssize_t n = read(from, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 ? 1 : 0;
  }
}

void reportHang(std::FILE* err, const std::string& file, double seconds) {
  std::fprintf(err,
               "%s: %s: the model did not load within %g s (the importer may be stuck on a "
               "malformed file; ZADI_IMPORT_SECONDS sets the bound)\n",
               program_invocation_short_name, file.c_str(), seconds);
  std::fflush(err);
}

int waitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return status;
}

// The child the watcher waits for once the import is over, for the
// handler below.
volatile sig_atomic_t waitedChild = 0;

extern "C" void forwardSignal(int signal) {
  if (waitedChild > 0) kill(static_cast<pid_t>(waitedChild), signal);
}

// A signal that would end the watcher goes to the program instead, which
// then ends as it will (the watcher with it): without this, a `kill` of the
// process the user started left the program running on its own.
void forwardEndingSignals(pid_t child) {
  waitedChild = static_cast<sig_atomic_t>(child);
  struct sigaction forward = {};
  forward.sa_handler = forwardSignal;
  sigemptyset(&forward.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &forward, nullptr);
}

// Ends this process as the child ended.
[[noreturn]] void endAs(int status) {
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
    _exit(128 + WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

[[noreturn]] void watch(pid_t child, int from, const std::string& file, double seconds,
                        std::FILE* err) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  const int word = awaitWord(from, deadline);
  if (word == 1) {
    forwardEndingSignals(child);
    endAs(waitFor(child));
  }
  if (word < 0) {
    kill(child, SIGKILL);
    waitFor(child);
    reportHang(err, file, seconds);
    _exit(2);
  }
  const int status = waitFor(child);
  if (WIFSIGNALED(status)) {
    std::fprintf(err, "%s: %s: the importer crashed on this file (%s)\n",
                 program_invocation_short_name, file.c_str(), strsignal(WTERMSIG(status)));
  } else {
    std::fprintf(
        err, "%s: %s: the importer ended the program while reading this file (status %d)\n",
        program_invocation_short_name, file.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  std::fflush(err);
  _exit(2);
}

}  // namespace

bool importBoundSeconds(double* seconds, std::string* error) {
  const char* text = std::getenv("ZADI_IMPORT_SECONDS");
  if (!text) {
    *seconds = kDefaultImportSeconds;
    return true;
  }
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Up to a year: a longer wait is no bound, and the deadline must not overflow.
  if (end == text || *end != '\0' || !(value > 0.0) || !(value <= 3.2e7)) {
    *error = std::string("ZADI_IMPORT_SECONDS=") + text +
             ": expected a number of seconds above 0 (the longest a model import may take)";
    return false;
  }
  *seconds = value;
  return true;
}

ImportWatchdog::ImportWatchdog(const std::string& file, double seconds, std::FILE* err) {
  const auto bound = std::chrono::duration<double>(seconds);
  watcher_ = std::thread([this, file, seconds, bound, err] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_.wait_for(lock, bound, [this] { return done_; })) return;
    reportHang(err, file, seconds);
    _exit(2);
  });
}

ImportWatchdog::~ImportWatchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  finished_.notify_one();
  watcher_.join();
}

ImportGuard::ImportGuard(const std::string& file, double seconds, std::FILE* err) {
  int ends[2];
  if (pipe(ends) != 0) return;
  // What is buffered now must be written once, not by both processes.
  std::fflush(stdout);
  std::fflush(err);
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  if (child > 0) {
    close(ends[1]);
    watch(child, ends[0], file, seconds, err);
  }
  close(ends[0]);
  toWatcher_ = ends[1];
}

void ImportGuard::finished() {
  if (toWatcher_ < 0) return;
  const char byte = 1;
  while (write(toWatcher_, &byte, 1) < 0 && errno == EINTR) {
  }
  close(toWatcher_);
  toWatcher_ = -1;
}

ImportGuard::~ImportGuard() {
  if (toWatcher_ >= 0) close(toWatcher_);
}

}  // namespace zhost
