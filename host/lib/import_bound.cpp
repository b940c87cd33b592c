#include "host/lib/import_bound.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace zhost {

bool importBoundSeconds(double* seconds, std::string* error) {
  const char* text = std::getenv("ZADI_IMPORT_SECONDS");
  if (!text) {
    *seconds = kDefaultImportSeconds;
    return true;
  }
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Up to a year: a longer wait is no bound, and the duration must not overflow.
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
    std::fprintf(err,
                 "zadi-render: %s: the model did not load within %g s (the importer may be stuck "
                 "on a malformed file; ZADI_IMPORT_SECONDS sets the bound)\n",
                 file.c_str(), seconds);
    std::fflush(err);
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

}  // namespace zhost
