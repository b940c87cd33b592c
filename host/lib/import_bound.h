// A bound on the time a model import may take: assimp spins forever on some
// small malformed files, and a program that waits for it never ends.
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

// While it lives, a watchdog: if it is not destroyed within `seconds`, it
// writes one message naming `file` to `err` and ends the process with
// status 2 (the import cannot be stopped from outside any other way).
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

}  // namespace zhost

#endif
