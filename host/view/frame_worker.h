// A second thread that draws the next frame while the first shows the one
// before it in the SDL window. It runs one job at a time, and only between
// start() and wait(): the device, the driver and the simulated machine are
// used by one thread at a time, each hand-over ordered by the lock.
#ifndef ZADI_HOST_VIEW_FRAME_WORKER_H
#define ZADI_HOST_VIEW_FRAME_WORKER_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zview {

class FrameWorker {
 public:
  FrameWorker();
  ~FrameWorker();  // waits for a job under way, then ends the thread
  FrameWorker(const FrameWorker&) = delete;
  FrameWorker& operator=(const FrameWorker&) = delete;

  // Runs `job` on the worker; one job at a time (wait() between).
  void start(std::function<bool()> job);
  // Until the job is done; its result (true when there was none).
  bool wait();

 private:
  void loop();

  std::mutex lock_;
  std::condition_variable changed_;
  std::function<bool()> job_;
  bool busy_ = false;
  bool result_ = true;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zview

#endif
