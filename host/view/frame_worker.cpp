/*
 * Hands jobs to one long-lived thread through a single slot under a mutex: start() fills the slot
 * and sets busy_, loop() runs the job and clears busy_, and wait() blocks on that flag before
 * reading the result.
 */
#include "host/view/frame_worker.h"

#include <utility>

namespace zview {

FrameWorker::FrameWorker() : thread_([this] { loop(); }) {}

FrameWorker::~FrameWorker() {
  {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !busy_; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void FrameWorker::start(std::function<bool()> job) {
  {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !busy_; });
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
}

bool FrameWorker::wait() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return !busy_; });
  return result_;
}

void FrameWorker::loop() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return busy_ || stopping_; });
    if (busy_) {
      std::function<bool()> job = std::move(job_);
      hold.unlock();
      const bool result = job();
      hold.lock();
      result_ = result;
      busy_ = false;
      // Callers and worker share one condition variable, so all are woken and each rechecks its
      // own predicate.
      changed_.notify_all();
    } else if (stopping_) {
      return;
    }
  }
}

}  // namespace zview
