// A bound on what a model import may do to the program: assimp spins
// forever on some small malformed files and crashes on others, and a
// program that imports in its own process can do nothing about either.
#ifndef ZADI_HOST_LIB_IMPORT_BOUND_H
#define ZADI_HOST_LIB_IMPORT_BOUND_H

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace zhost {

// Far beyond what a valid model needs (a 28 MB OBJ of 980,000 triangles
// loads in a few seconds, more under the sanitizers).
constexpr double kDefaultImportSeconds = 120.0;

// The bound in seconds: ZADI_IMPORT_SECONDS when it is set, else the
// default. False, with a message, when it is set to anything but a
// positive number.
bool importBoundSeconds(double* seconds, std::string* error);

// Made before an import: the program goes on in a child process while this
// one watches it until the child calls finished(). If the child ends first
// (the importer crashed) or `seconds` pass (it hangs), the watcher writes
// one message naming `file` to `err` and ends with status 2; once the
// import is over it waits for the child and ends as the child ends. Only
// the child returns from the constructor. Without a child process to be
// had, the import runs unwatched in this one.
// For a program that cannot go on in a child process (one with threads or a
// window of its own): while it lives, a watchdog thread that, unless it is
// destroyed within `seconds`, writes one message naming `file` to `err`
// and ends the process with status 2. It cannot catch a crash.
class ImportWatchdog {
 public:
  ImportWatchdog(const std::string& file, double seconds, std::FILE* err);
  ~ImportWatchdog();
  ImportWatchdog(const ImportWatchdog&) = delete;
  ImportWatchdog& operator=(const ImportWatchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread watcher_;
};

class ImportGuard {
 public:
  ImportGuard(const std::string& file, double seconds, std::FILE* err);
  ~ImportGuard();
  ImportGuard(const ImportGuard&) = delete;
  ImportGuard& operator=(const ImportGuard&) = delete;

  // The import is over, whatever its result.
  void finished();

 private:
  int toWatcher_ = -1;
};

}  // namespace zhost

#endif
