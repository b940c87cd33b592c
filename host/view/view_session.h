// What the viewer draws with: the simulated machine set up, the device
// opened, the scene loaded and prepared for it, and a raster with two
// simulated windows of its size: what zadi-render builds, kept open between
// frames. Frames go to the windows in turn, so that one can be read while
// the next frame is drawn into the other.
#ifndef ZADI_HOST_VIEW_VIEW_SESSION_H
#define ZADI_HOST_VIEW_VIEW_SESSION_H

#include <cstdint>
#include <memory>
#include <string>

#include "host/lib/frame.h"
#include "host/lib/raster.h"
#include "host/lib/render_options.h"
#include "host/lib/scene.h"

namespace zview {

struct Session {
  // In this order, so that they go in the reverse: the frame and raster
  // before the window, the scene's textures before their device.
  zhost::Device device;
  zhost::Scene scene;
  std::unique_ptr<zhost::Window> windows[2];
  std::unique_ptr<zhost::Raster> raster;
  std::unique_ptr<zhost::Frame> frame;
};

// The exit status a failure calls for: 2 bad input, 1 the driver or machine.
struct SessionError {
  int status = 0;
  std::string message;
};

// Resets the simulated machine (nothing may be left of an earlier session),
// opens the device, loads and prepares the scene and makes a width x height
// window and raster. null with the error on failure. The import is bounded
// in time; with `watchInChild` (only while the program has one thread) the
// program goes on in a child process, so that an importer that crashes is
// one message too.
std::unique_ptr<Session> openSession(const zhost::RenderOptions& options,
                                     const std::string& driverPath, int width, int height,
                                     bool watchInChild, SessionError* error);

// A new window and raster of that size for the same device and scene.
bool resizeSession(Session& session, const zhost::RenderOptions& options, int width, int height,
                   SessionError* error);

// The frame's settings as zadi-render makes them from the options.
zhost::DrawSettings drawSettings(const zhost::RenderOptions& options);

// One frame as zadi-render draws it: camera, begin, the scene, rasterShow
// into simulated window `target` (0 or 1). The counts are this frame's.
bool drawFrame(Session& session, const zhost::Camera& camera, int target);

// A simulated window's pixels (0x00RRGGBB, rows top first) and size.
const uint32_t* windowPixels(const Session& session, int target, int* width, int* height);

}  // namespace zview

#endif
