/*
 * Runs the viewer: it opens a session and an SDL window, then follows a benchmark, a script or the
 * user until done. Events change the view or the live options and mark a frame as due, and pump
 * empties the queue before drawing once, so a burst of mouse moves costs one frame. While the
 * worker draws one simulated window, the main thread shows the other, so the screen lags a frame
 * behind until flush. Failures print a message, set status_ and travel back as false or through
 * quit_ to the exit status.
 */
#include "host/view/viewer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/view/frame_worker.h"
#include "host/view/sdl_window.h"
#include "host/view/view_camera.h"
#include "host/view/view_keys.h"
#include "host/view/view_script.h"
#include "host/view/view_session.h"
#include "platform/winsim.h"

namespace zview {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A full turn takes 360 / 40 = 9 seconds, whatever the frame rate.
constexpr float kSpinDegreesPerSecond = 40.0f;
constexpr double kTitleSeconds = 0.25;  // the title's figures, at most this often

// The worker touches the session only inside frame(), which waits for it before returning.
// Everywhere else the main thread may therefore change or replace the session without locking.
class Viewer {
 public:
  Viewer(const ViewOptions& options, std::string driverPath, std::FILE* out, std::FILE* err)
      : options_(options),
        live_(options.render),
        driver_(std::move(driverPath)),
        out_(out),
        err_(err) {}

  int run();

 private:
  // Returns false so that a caller can report and give up in one statement. It does not set quit_;
  // a caller that cannot return the failure must do that itself.
  bool fail(int status, const std::string& message) {
    std::fprintf(err_, "zadi-view: %s\n", message.c_str());
    status_ = status;
    return false;
  }
  bool reopen(const zhost::RenderOptions& previous);
  void printDevice();
  zhost::Camera camera() const;  // the options' view as the input has changed it
  // Draws the next frame into one simulated window while the one before it
  // goes from the other to the SDL window; flush() shows the last one.
  bool frame();
  bool flush();
  bool show(int target);  // a simulated window's pixels into the SDL window
  void sessionChanged();  // a new raster or device: nothing waits to be shown
  void handle(const SDL_Event& e);
  bool pump();  // every queued event, then a frame if one is due
  bool idle();  // nothing more to draw now: the last frame shown
  void updateTitle(bool now);
  bool save(const std::string& path);
  std::string nextShotPath();
  int runScript(const std::vector<ScriptStep>& steps);
  int runInteractive();
  int runBenchmark();

  // A reference, so the caller's options must outlive the viewer. They stay as given, while live_
  // is the copy that keys change.
  const ViewOptions& options_;
  zhost::RenderOptions live_;  // the options as the keys have changed them
  std::string driver_;
  std::FILE* out_;
  std::FILE* err_;
  int status_ = 0;
  bool quit_ = false;

  // Members are destroyed in reverse order, so the worker and the SDL window go before the
  // session.
  std::unique_ptr<Session> session_;
  SdlWindow sdl_;
  std::unique_ptr<FrameWorker> worker_;             // started after the first import
  int target_ = 0;                                  // the simulated window the next frame goes to
  bool unshown_ = false;                            // the other one holds a frame not yet shown
  const uint32_t* pixels_[2] = {nullptr, nullptr};  // the windows' surfaces
  int pixelWidth_ = 0, pixelHeight_ = 0;
  ViewState view_;
  bool dirty_ = true;  // a frame is due
  bool help_ = false;
  int lastX_ = 0, lastY_ = 0;

  // Frames and drawing time since the title last changed.
  int titleFrames_ = 0;
  double titleSeconds_ = 0;
  double shownRate_ = 0;
  Clock::time_point titleTime_ = Clock::now();
  int shots_ = 0;
  Clock::time_point spun_ = Clock::now();  // --spin: when the turn was last advanced
};

// Makes the session again from live_ after a key changed something the open session cannot take
// on. If that fails, the previous options are restored and opened instead, and the result is still
// true: the key is refused but the viewer goes on. Only when the old settings fail too does it
// return false.
bool Viewer::reopen(const zhost::RenderOptions& previous) {
  // Read before the reset, since the raster that knows the size goes with the session.
  const int width = session_->raster->width(), height = session_->raster->height();
  session_.reset();
  // Counted between closing the old session and opening the next, when nothing of either should
  // exist.
  const int left = winsimLiveObjects(nullptr);
  if (left != 0) {
    return fail(1, std::to_string(left) + " simulated objects were left after the device closed");
  }
  SessionError error;
  // The child process is allowed only while the program has one thread, and the worker is already
  // running here, hence false.
  session_ = openSession(live_, driver_, width, height, false, &error);
  if (session_) {
    sessionChanged();
    if (live_.device.name != previous.device.name) printDevice();
    return true;
  }
  std::fprintf(err_, "zadi-view: %s; the settings before it are kept\n", error.message.c_str());
  live_ = previous;
  session_ = openSession(live_, driver_, width, height, false, &error);
  if (!session_) return fail(error.status, error.message);
  sessionChanged();
  return true;
}

void Viewer::printDevice() {
  std::fprintf(out_, "device \"%s\", output mode %d (%s), 8-bit rasters\n",
               session_->device.name().c_str(), session_->device.outputMode(),
               zhost::Device::outputModeName(session_->device.outputMode()));
  std::fflush(out_);
}

// Must follow every successful open or resize. The cached pixel pointers belong to the old
// windows, and so did any frame still waiting to be shown.
void Viewer::sessionChanged() {
  for (int i = 0; i < 2; ++i) pixels_[i] = windowPixels(*session_, i, &pixelWidth_, &pixelHeight_);
  unshown_ = false;
  dirty_ = true;
}

bool Viewer::show(int target) {
  Overlay overlay;
  if (help_) overlay.lines = keyHelp();
  if (!sdl_.present(pixels_[target & 1], pixelWidth_, pixelHeight_, &overlay)) {
    return fail(1, std::string("could not show the frame in the window (") + SDL_GetError() + ")");
  }
  return true;
}

zhost::Camera Viewer::camera() const {
  return viewCamera(session_->scene, optionsView(live_), view_, session_->raster->width(),
                    session_->raster->height());
}

// With target_ 0, the first call draws A into window 0 and shows nothing. The second draws B into
// window 1 while A is shown from window 0, and the third draws into 0 again while B is shown. B
// would stay unseen if no third call came, which is why flush exists.
bool Viewer::frame() {
  const auto start = Clock::now();
  const zhost::Camera seen = camera();
  Session* session = session_.get();
  const int target = target_;
  worker_->start([session, seen, target] { return drawFrame(*session, seen, target); });
  const bool shown = !unshown_ || show(target ^ 1);
  // The wait comes before any return, even when showing failed, because the worker is still using
  // the session and its window.
  const bool drawn = worker_->wait();
  unshown_ = drawn;
  target_ ^= 1;
  if (!shown) return false;
  if (!drawn) return fail(1, "rasterShow could not copy the raster into the window");
  titleSeconds_ += secondsSince(start);
  ++titleFrames_;
  dirty_ = false;
  updateTitle(false);
  return true;
}

// unshown_ is cleared first, so calling this again without a new frame does nothing and succeeds.
bool Viewer::flush() {
  if (!unshown_) return true;
  unshown_ = false;
  return show(target_ ^ 1);
}

void Viewer::updateTitle(bool now) {
  if (!now && secondsSince(titleTime_) < kTitleSeconds) return;
  // The rate counts only time spent inside frame(), so waiting for input does not lower it: 5
  // frames taking 0.1 s give 50 frames/s. With no new frame, the last rate is kept.
  if (titleFrames_ > 0 && titleSeconds_ > 0) shownRate_ = titleFrames_ / titleSeconds_;
  titleFrames_ = 0;
  titleSeconds_ = 0;
  titleTime_ = Clock::now();
  const zhost::FrameCounts& counts = session_->frame->counts();
  char text[512];
  std::snprintf(text, sizeof text,
                "zadi-view: %s, output mode %d (%s), %.0f frames/s, %lld triangles, %d pixels a "
                "frame; %s",
                session_->device.name().c_str(), session_->device.outputMode(),
                zhost::Device::outputModeName(session_->device.outputMode()), shownRate_,
                static_cast<long long>(counts.triangles),
                session_->raster->width() * session_->raster->height(),
                settingsSummary(live_).c_str());
  sdl_.setTitle(text);
}

// Numbers go up from 1 and existing files are skipped, so no earlier picture is overwritten. If
// the existence check itself fails, exists() returns false and the name is taken, which ends the
// loop.
std::string Viewer::nextShotPath() {
  std::error_code ignored;
  for (;;) {
    const std::string path = "zadi-view-" + std::to_string(++shots_) + ".png";
    if (!std::filesystem::exists(path, ignored)) return path;
  }
}

// A due frame is drawn and then flushed, so the window holds the newest picture before it is
// written.
bool Viewer::save(const std::string& path) {
  if (dirty_ && !frame()) return false;
  if (!flush()) return false;
  if (!sdl_.save(path)) return fail(1, "could not write " + path);
  std::fprintf(out_, "wrote %s\n", path.c_str());
  std::fflush(out_);
  return true;
}

void Viewer::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        sdl_.invalidate();
        int width = 0, height = 0;
        sdl_.size(&width, &height);
        // A zero side is passed over, so no raster of that size is attempted. When the raster
        // already has the window's size, it is kept and just drawn again.
        if (width > 0 && height > 0 &&
            (width != session_->raster->width() || height != session_->raster->height())) {
          SessionError error;
          if (!resizeSession(*session_, live_, width, height, &error)) {
            // handle returns nothing, so the failure is stored in status_ and quit_ ends the loop.
            // Drawing must not go on, as the session has lost its frame.
            fail(error.status, error.message);
            quit_ = true;
          } else {
            sessionChanged();
          }
        }
        dirty_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN) {
        // What the display had of the window is lost: all of it again.
        sdl_.invalidate();
        dirty_ = true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Motion is measured from the last position seen; without this a drag would begin with a
      // jump from wherever the pointer was before.
      lastX_ = e.button.x;
      lastY_ = e.button.y;
      break;
    case SDL_MOUSEMOTION: {
      const int dx = e.motion.x - lastX_, dy = e.motion.y - lastY_;
      lastX_ = e.motion.x;
      lastY_ = e.motion.y;
      // With several buttons held the left wins, then the right. Motion with none of the three
      // only updates the last position and needs no frame.
      if (e.motion.state & SDL_BUTTON_LMASK) {
        view_.azimuth += static_cast<float>(dx) * kDegreesPerPixel;
        view_.elevation += static_cast<float>(dy) * kDegreesPerPixel;
      } else if (e.motion.state & SDL_BUTTON_RMASK) {
        // Zoom is multiplied, not added to, so dragging 10 pixels up and 10 down cancels out
        // unless clampView stepped in between.
        view_.zoom *= std::pow(kZoomPerPixel, static_cast<float>(-dy));
      } else if (e.motion.state & SDL_BUTTON_MMASK) {
        // Pan is kept as a fraction of the raster: 64 pixels to the right on a width of 640 change
        // panX by -0.1.
        view_.panX -= static_cast<float>(dx) / static_cast<float>(session_->raster->width());
        view_.panY += static_cast<float>(dy) / static_cast<float>(session_->raster->height());
      } else {
        break;
      }
      clampView(optionsView(live_), &view_);
      dirty_ = true;
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign; undoing that makes the same turn zoom the same
      // way under either setting.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      view_.zoom *= std::pow(kZoomPerNotch, static_cast<float>(notches));
      clampView(optionsView(live_), &view_);
      dirty_ = true;
      break;
    }
    case SDL_KEYDOWN: {
      // applyKey changes live_ in place, so the copy taken here is what reopen can fall back to.
      const zhost::RenderOptions previous = live_;
      switch (
          applyKey(e.key.keysym.sym, static_cast<SDL_Keymod>(e.key.keysym.mod), &live_, &view_)) {
        case KeyEffect::None:
          break;
        case KeyEffect::Redraw:
          // The frame keeps its own settings, so a change in live_ alone would not reach the next
          // drawing.
          session_->frame->setSettings(drawSettings(live_));
          dirty_ = true;
          break;
        case KeyEffect::Reopen:
          if (!reopen(previous)) quit_ = true;
          dirty_ = true;
          break;
        case KeyEffect::Save:
          if (!save(nextShotPath())) quit_ = true;
          break;
        case KeyEffect::Help:
          help_ = !help_;
          // The frame is the same: shown again with or without the list.
          if (!dirty_ && !unshown_ && !show(target_ ^ 1)) quit_ = true;
          break;
        case KeyEffect::Quit:
          quit_ = true;
          break;
      }
      // Forced, because the settings in the title may have changed even though the last update was
      // moments ago.
      updateTitle(true);
      break;
    }
    default:
      break;
  }
}

// Returns false once the viewer should stop, whether asked to or after a failure; status_ tells
// which.
bool Viewer::pump() {
  SDL_Event e;
  while (!quit_ && SDL_PollEvent(&e)) handle(e);
  if (options_.spin) {
    const auto now = Clock::now();
    const float seconds = static_cast<float>(std::chrono::duration<double>(now - spun_).count());
    // The turn follows elapsed time, not frames: 0.5 s adds 20 degrees, and from 350 that wraps to
    // 10.
    view_.azimuth = std::fmod(view_.azimuth + kSpinDegreesPerSecond * seconds, 360.0f);
    spun_ = now;
    dirty_ = true;
  }
  if (!quit_ && dirty_ && !frame()) quit_ = true;
  return !quit_;
}

bool Viewer::idle() {
  if (!flush()) quit_ = true;
  return !quit_;
}

// Steps go through the same queue and handler as real input. Each turn of the loop first pumps
// what the step before queued, so a drag after a resize is centred using the size read after that
// pump.
int Viewer::runScript(const std::vector<ScriptStep>& steps) {
  const Uint32 id = SDL_GetWindowID(sdl_.window());
  for (const ScriptStep& step : steps) {
    if (!pump()) return status_;
    int width = 0, height = 0;
    sdl_.size(&width, &height);
    switch (step.kind) {
      case ScriptStep::Kind::Resize:
        SDL_SetWindowSize(sdl_.window(), step.a, step.b);
        break;
      case ScriptStep::Kind::Save:
        if (!save(step.path)) return status_;
        break;
      case ScriptStep::Kind::Wait:
        SDL_Delay(static_cast<Uint32>(step.a));
        break;
      default:
        // SDL_PushEvent copies the event into the queue, so the loop variable may go out of scope.
        for (SDL_Event e : scriptEvents(step, id, width, height)) {
          if (SDL_PushEvent(&e) < 0) {
            fail(1, std::string("SDL refused an event (") + SDL_GetError() + ")");
            return status_;
          }
        }
        break;
    }
  }
  // Handles the last step's events, then shows the frame they caused.
  if (pump()) idle();
  return status_;
}

int Viewer::runInteractive() {
  while (!quit_) {
    SDL_Event e;
    // Idle until something happens, unless the scene turns by itself.
    if (!dirty_ && !options_.spin) {
      // The newest frame may still be waiting in its simulated window; blocking for input without
      // showing it would leave the screen one frame behind.
      if (!idle()) break;
      if (!SDL_WaitEvent(&e)) return fail(1, SDL_GetError()), status_;
      handle(e);
    }
    pump();
  }
  return status_;
}

int Viewer::runBenchmark() {
  const int frames = options_.benchmark;
  // The orbit in blocks, each block twice in turn: drawn and shown through
  // the window (the next frame drawn while the last is shown), and drawn as
  // zadi-render draws it, so that both see the same conditions.
  constexpr int kBlock = 25;
  auto turn = [frames](int f) {
    return 360.0f * static_cast<float>(f) / static_cast<float>(frames);
  };
  double shown = 0, drawn = 0;
  view_.azimuth = turn(0);
  if (!frame() || !flush()) return status_;  // warm
  // With 60 frames the blocks are 0 to 24, 25 to 49 and 50 to 59. Alternating the two methods
  // spreads any slow spell of the machine over both.
  for (int first = 0; first < frames && !quit_; first += kBlock) {
    const int last = std::min(frames, first + kBlock);
    auto start = Clock::now();
    for (int f = first; f < last && !quit_; ++f) {
      view_.azimuth = turn(f);
      if (!frame()) return status_;
      SDL_Event e;
      // Events other than quit are dropped, so neither input nor a resize alters the view or
      // raster while timing.
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
      }
    }
    // Inside the timed part, so a block shows as many frames as it draws: with 25 drawn, frame()
    // shows 24 and this the last.
    if (!flush()) return status_;
    shown += secondsSince(start);
    start = Clock::now();
    for (int f = first; f < last; ++f) {
      view_.azimuth = turn(f);
      // Drawn on this thread, with no worker and nothing shown. target_ is not switched, so the
      // last frame shown stays intact in the other window for the test below.
      if (!drawFrame(*session_, camera(), target_)) {
        fail(1, "rasterShow could not copy the raster into the window");
        return status_;
      }
    }
    drawn += secondsSince(start);
  }
  // The window alone: the last frame shown again, whole, as often, with
  // nothing drawn; what the display takes for a frame, whatever the driver
  // does.
  if (!flush()) return status_;
  auto start = Clock::now();
  for (int f = 0; f < frames && !quit_; ++f) {
    sdl_.invalidate();
    if (!show(target_ ^ 1)) return status_;
  }
  const double windowOnly = secondsSince(start);
  updateTitle(true);
  const zhost::FrameCounts& counts = session_->frame->counts();
  const int width = session_->raster->width(), height = session_->raster->height();
  std::fprintf(out_, "device \"%s\", output mode %d (%s), %d x %d, SDL video driver %s\n",
               session_->device.name().c_str(), session_->device.outputMode(),
               zhost::Device::outputModeName(session_->device.outputMode()), width, height,
               SDL_GetCurrentVideoDriver());
  std::fprintf(out_, "%lld triangles in the last frame\n",
               static_cast<long long>(counts.triangles));
  // For 100 frames with 2.0 s shown and 1.5 s drawn, the rates are 50 and 66.7, the ratio is 0.750
  // and showing costs 25% of a frame.
  const double withRate = shown > 0 ? frames / shown : 0;
  const double withoutRate = drawn > 0 ? frames / drawn : 0;
  std::fprintf(out_, "shown in the window: %d frames in %.3f s, %.1f frames/s\n", frames, shown,
               withRate);
  std::fprintf(out_, "without showing (zadi-render's path): %d frames in %.3f s, %.1f frames/s\n",
               frames, drawn, withoutRate);
  std::fprintf(out_, "the window alone (the last frame shown again, whole): %.1f frames/s\n",
               windowOnly > 0 ? frames / windowOnly : 0);
  std::fprintf(out_, "ratio %.3f: showing costs %.1f%% of a frame\n",
               withoutRate > 0 ? withRate / withoutRate : 0,
               shown > 0 ? 100.0 * (shown - drawn) / shown : 0);
  return status_;
}

int Viewer::run() {
  // Bad input first: the script, then the scene.
  std::vector<ScriptStep> steps;
  std::string why;
  if (!options_.script.empty() && !readScript(options_.script, &steps, &why)) {
    fail(2, why);
    return status_;
  }
  SessionError error;
  const int width = options_.render.width, height = options_.render.height;
  // The first import may go on in a child process: before any thread.
  session_ = openSession(live_, driver_, width, height, true, &error);
  if (!session_) {
    fail(error.status, error.message);
    return status_;
  }
  // The worker must exist before the first frame(), but only after the import above, which needs a
  // single thread.
  worker_ = std::make_unique<FrameWorker>();
  sessionChanged();
  for (const std::string& warning : session_->scene.warnings) {
    std::fprintf(err_, "zadi-view: warning: %s\n", warning.c_str());
  }
  if (!sdl_.open("zadi-view", width, height, &why)) {
    fail(1, why);
    return status_;
  }
  if (options_.benchmark > 0) return runBenchmark();
  printDevice();
  if (!options_.script.empty()) return runScript(steps);
  return runInteractive();
}

}  // namespace

int runViewer(const ViewOptions& options, const std::string& driverPath, std::FILE* out,
              std::FILE* err) {
  int status = 0;
  {
    // The inner scope destroys the viewer, and with it the session, before the objects are
    // counted. After a failed run the count is skipped, so the first error's status is the one
    // returned.
    Viewer viewer(options, driverPath, out, err);
    status = viewer.run();
  }
  if (status != 0) return status;
  // With the raster destroyed and the device closed, nothing may be left.
  const int left = winsimLiveObjects(nullptr);
  if (left != 0) {
    std::fprintf(err, "zadi-view: %d simulated objects were left after the device closed\n", left);
    return 1;
  }
  return 0;
}

}  // namespace zview
