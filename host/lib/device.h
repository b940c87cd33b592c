// A display device of the driver, opened as the host library opens it: the
// driver library is loaded at run time, `_omdev` lists the devices and gives
// the opener, the opener fills the DeviceRecord embedded in our HostContext,
// then `deviceProbe` and `deviceOpen` with an option list. From then on the
// device is used only through the record's slots. When the probe refuses a
// true-colour display and no depth was asked for, the open asks for 8-bit
// rasters (option 1004 = 8) and says so.
#ifndef ZADI_HOST_LIB_DEVICE_H
#define ZADI_HOST_LIB_DEVICE_H

#include <cstdint>
#include <string>
#include <vector>

#include "driver/records.h"

namespace zhost {

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0 to 1
};

// A component 0 to 1 as the driver's 16-bit colour component (0 to 0xFFFF).
int32_t colourComponent(float c);

struct DeviceOptions {
  std::string name = "MSWindows";  // or "MSWindowsWinG"
  bool gamma = false;              // gamma 2.2 instead of 1.0
  bool forceMemoryDib = false;
  int requestDepth = 0;  // 0: detect the display; 8 or 16
  bool depthBuffer = true;
  Rgb dark = {0.02f, 0.02f, 0.06f};  // the colour shade level 0 fades toward
};

class Device {
 public:
  Device() = default;
  ~Device();  // closes the device and unloads the library
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Loads the library at `libraryPath` and opens the named device. On
  // failure returns false with a message in `error`; nothing stays loaded.
  bool open(const std::string& libraryPath, const DeviceOptions& options, std::string* error);
  void close();

  DeviceRecord* record() { return &host_.device; }
  HostContext* context() { return &host_; }
  const std::vector<std::string>& deviceNames() const { return names_; }
  const std::string& name() const { return name_; }
  int32_t outputMode() const { return outputMode_; }
  // The raster depth the device opened with.
  int32_t rasterDepth() { return host_.device.depth; }
  // Whether the display would not open as it is, so that 8-bit rasters
  // were asked for (open option 1004 = 8) on its behalf.
  bool askedFor8() const { return askedFor8_; }
  static const char* outputModeName(int32_t mode);
  const Rgb& dark() const { return dark_; }

  // The colour word of a colour (`colourToPixel`, its low half at depth 8).
  int32_t colourWord(Rgb colour);

 private:
  void* library_ = nullptr;
  HostContext host_{};
  bool opened_ = false;
  std::vector<std::string> names_;
  std::string name_;
  int32_t outputMode_ = 0;
  bool askedFor8_ = false;
  Rgb dark_;
};

// libZADI8Z20.so in ../lib beside the running program.
std::string driverBesideProgram(const char* argv0);
// The driver library a program loads: `given` (its --driver) when not
// empty, else $ZADI_DRIVER when set, else the one beside the program.
std::string driverLibrary(const std::string& given, const char* argv0);
// After Device::open failed: when the library could not be loaded at all,
// adds after `separator` how to name another one.
void addDriverHint(std::string* error, const char* separator);

}  // namespace zhost

#endif
