/*
 * Builds and redraws what the viewer shows: machine, scene, device, then windows, raster and
 * frame. openSession does the slow part once and hands the size-dependent part to resizeSession,
 * which can run again alone when the window changes. drawFrame needs the frame that a successful
 * resizeSession leaves behind.
 */
#include "host/view/view_session.h"

#include "host/lib/import_bound.h"
#include "host/lib/machine.h"
#include "host/lib/render_run.h"
#include "platform/winsim.h"

namespace zview {

namespace {

std::unique_ptr<Session> fail(SessionError* error, int status, std::string message) {
  error->status = status;
  error->message = std::move(message);
  return nullptr;
}

}  // namespace

std::unique_ptr<Session> openSession(const zhost::RenderOptions& options,
                                     const std::string& driverPath, int width, int height,
                                     bool watchInChild, SessionError* error) {
  zhost::setUpMachine(options.machine);
  auto session = std::make_unique<Session>();
  std::string why;
  double bound = 0;
  bool loaded = zhost::importBoundSeconds(&bound, &why);
  if (loaded && watchInChild) {
    zhost::ImportGuard guard(options.scene, bound, stderr);
    loaded = zhost::loadScene(options, &session->scene, &why);
    guard.finished();
  } else if (loaded) {
    const zhost::ImportWatchdog watchdog(options.scene, bound, stderr);
    loaded = zhost::loadScene(options, &session->scene, &why);
  }
  // The scene is loaded before the driver is opened, so bad input gives status 2 even when the
  // driver would fail too.
  if (!loaded) return fail(error, 2, why);
  if (!session->device.open(driverPath, options.device, &why)) {
    zhost::addDriverHint(&why, " ");
    return fail(error, 1, why);
  }
  // This must come before resizeSession, which passes scene.clear to the raster.
  if (options.backgroundGiven) session->scene.clear = options.background;
  if (!zhost::prepareScene(session->device, session->scene, options.materials, &why))
    return fail(error, 1, why);
  if (!resizeSession(*session, options, width, height, error)) return nullptr;
  return session;
}

bool resizeSession(Session& session, const zhost::RenderOptions& options, int width, int height,
                   SessionError* error) {
  // Released from the user down to what it uses: the frame refers to the raster, so it goes first.
  // Both old windows go before either new one is made.
  session.frame.reset();
  session.raster.reset();
  for (auto& window : session.windows) window.reset();
  for (auto& window : session.windows) window = std::make_unique<zhost::Window>(width, height);
  session.raster = std::make_unique<zhost::Raster>(session.device, width, height);
  // On this path session.frame stays null, so the session must not be drawn with after a false
  // return.
  if (!session.windows[0]->ok() || !session.windows[1]->ok() || !session.raster->ok()) {
    error->status = 1;
    error->message = "the driver could not create a " + std::to_string(width) + " x " +
                     std::to_string(height) + " raster";
    return false;
  }
  session.raster->setClearColour(session.scene.clear);
  session.frame = std::make_unique<zhost::Frame>(session.device, *session.raster);
  session.frame->setLighting(session.scene.lighting);
  session.frame->setSettings(drawSettings(options));
  return true;
}

zhost::DrawSettings drawSettings(const zhost::RenderOptions& options) {
  zhost::DrawSettings settings = options.draw;
  // Depth buffering is a device option; copying it here makes the frame's setting follow the
  // device and overrides whatever options.draw holds.
  settings.depthBuffered = options.device.depthBuffer;
  return settings;
}

bool drawFrame(Session& session, const zhost::Camera& camera, int target) {
  zhost::Frame& frame = *session.frame;
  // Without the reset the counts would add up over frames and the title would show a growing
  // triangle number.
  frame.resetCounts();
  frame.setCamera(camera);
  frame.begin();
  zhost::drawScene(frame, session.scene);
  return frame.show(*session.windows[target & 1]);
}

// The viewer keeps these pointers between frames, so it must ask again whenever resizeSession or
// openSession has replaced the windows.
const uint32_t* windowPixels(const Session& session, int target, int* width, int* height) {
  return winsimWindowPixels(session.windows[target & 1]->handle(), width, height);
}

}  // namespace zview
