/*
 * Keeps a driver raster record and a simulated window alive for as long as their owners need them.
 * A raster's record joins the host context's linked list before its storage is created, and on
 * destruction the storage goes first and the link second, so the record is listed for as long as
 * its storage exists. Showing a raster asks the driver to copy it into the window's device
 * context, and the window can then be read or saved.
 */
#include "host/lib/raster.h"

#include <filesystem>
#include <system_error>

#include "driver/codes.h"
#include "platform/winsim.h"

namespace zhost {

Window::Window(int32_t width, int32_t height) : width_(width), height_(height) {
  window_ = winsimCreateWindow(width, height);
  if (window_) dc_ = GetDC(window_);
}

Window::~Window() {
  if (dc_) ReleaseDC(window_, dc_);
  if (window_) winsimDestroyWindow(window_);
}

uint32_t Window::pixel(int32_t x, int32_t y) const { return winsimWindowPixel(window_, x, y); }

bool Window::save(const std::string& pngPath) const {
  const std::filesystem::path target(pngPath);
  std::error_code error;
  // The error-code overload keeps a failed folder creation from throwing, so the result rests on
  // the save alone.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  return winsimSaveWindow(window_, pngPath.c_str()) == 1;
}

Raster::Raster(Device& device, int32_t width, int32_t height, int32_t windowX, int32_t windowY)
    : device_(device), record_(new Records{}) {
  ::Raster& r = record_->raster;
  r.width = width;
  r.height = height;
  r.windowX = windowX;
  r.windowY = windowY;
  r.needsStorage = 1;
  r.image = &record_->image;
  r.projection = kProjectionPerspective;
  HostContext* host = device.context();
  // The record is listed even if creation then fails, so the destructor unlinks it whatever
  // created_ says.
  r.next = host->firstRaster;
  host->firstRaster = &r;
  created_ = width > 0 && height > 0 && device.record()->rasterCreate(&r, width, height) == 1;
}

Raster::~Raster() {
  ::Raster* r = &record_->raster;
  if (created_) device_.record()->rasterDestroy(r);
  // The walk holds the address of each link, so removing the first raster and removing a later one
  // are the same assignment.
  for (::Raster** link = &device_.context()->firstRaster; *link; link = &(*link)->next) {
    if (*link == r) {
      *link = r->next;
      break;
    }
  }
}

void Raster::setClearColour(Rgb colour) {
  const int32_t components[3] = {colourComponent(colour.r), colourComponent(colour.g),
                                 colourComponent(colour.b)};
  record_->raster.colourValue = static_cast<int32_t>(device_.record()->colourToPixel(components));
  paletteChanged();
}

void Raster::paletteChanged() {
  if (created_) device_.record()->paletteChanged(&record_->raster);
}

bool Raster::setStretch(int32_t width, int32_t height) {
  StretchRequest request = {width, height, &record_->raster};
  return device_.record()->deviceControl(kControlStretch, 0, &request,
                                         static_cast<int32_t>(sizeof request)) == 1;
}

bool Raster::show(Window& window) {
  if (!created_ || !window.ok()) return false;
  PixelRect all = {0, 0, width(), height()};
  return device_.record()->rasterShow(&record_->raster, &all, window.dc()) !=
         0;  // mode 1 answers a scan-line count
}

}  // namespace zhost
