// A raster the device renders into, with its Image, in the host's raster
// list; and a simulated window to show rasters in and save as a PNG.
#ifndef ZADI_HOST_LIB_RASTER_H
#define ZADI_HOST_LIB_RASTER_H

#include <cstdint>
#include <memory>
#include <string>

#include "driver/records.h"
#include "host/lib/device.h"
#include "platform/win32.h"

namespace zhost {

class Window {
 public:
  Window(int32_t width, int32_t height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool ok() const { return dc_ != nullptr; }
  HDC dc() const { return dc_; }
  HWND handle() const { return window_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  uint32_t pixel(int32_t x, int32_t y) const;   // 0x00RRGGBB
  bool save(const std::string& pngPath) const;  // creates the folder too

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  int32_t width_, height_;
};

class Raster {
 public:
  // Links the raster first into the device's raster list and creates its
  // storage; ok() tells whether rasterCreate succeeded.
  Raster(Device& device, int32_t width, int32_t height, int32_t windowX = 0, int32_t windowY = 0);
  ~Raster();  // rasterDestroy and unlink
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  bool ok() const { return created_; }
  ::Raster* record() { return &record_->raster; }
  int32_t width() const { return record_->raster.width; }
  int32_t height() const { return record_->raster.height; }

  // The clear colour: a device colour whose palette index paletteChanged
  // keeps current.
  void setClearColour(Rgb colour);
  // Control 1000: shown stretched to that size (or unstretched for -1, -1).
  bool setStretch(int32_t width, int32_t height);
  // rasterShow of the whole raster into the window.
  bool show(Window& window);
  // paletteChanged, after the palette was set.
  void paletteChanged();

 private:
  struct Records {
    ::Raster raster;
    Image image;
  };
  Device& device_;
  std::unique_ptr<Records> record_;
  bool created_ = false;
};

}  // namespace zhost

#endif
