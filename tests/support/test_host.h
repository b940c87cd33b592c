// A small host for black-box tests: it owns a HostContext with its embedded
// DeviceRecord, a raster list and option arrays, and drives the driver only
// through _omdev, the opener and the DeviceRecord slots, as a real host does.
#ifndef ZADI_TESTS_SUPPORT_TEST_HOST_H
#define ZADI_TESTS_SUPPORT_TEST_HOST_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "driver/records.h"

// A host-owned raster with its Image, allocated zeroed.
struct HostRaster {
  Raster raster;
  Image image;
};

class TestHost {
 public:
  TestHost();                          // zeroed HostContext; no driver call yet
  ~TestHost();                         // destroys remaining rasters and closes an open device
  TestHost(const TestHost&) = delete;  // the driver keeps a pointer to context_
  TestHost& operator=(const TestHost&) = delete;

  HostContext* context() { return &context_; }
  DeviceRecord* device() { return &context_.device; }

  // _omdev listing call: the buffer contents (24 bytes provided).
  std::string listDevices();
  // _omdev with a name, then the opener it returns on the embedded record.
  // Returns false when _omdev returns null.
  bool attach(const char* deviceName = "MSWindows");

  // Options are (code, value) pairs; the array is kept so that tests can
  // look at the acceptance bits afterwards (options()).
  void setOptions(std::initializer_list<OpenOption> options);
  std::vector<OpenOption>& options() { return options_; }

  int32_t probe();  // deviceProbe slot with the current options
  int32_t open();   // deviceOpen slot with the current options
  // attach(deviceName), then open(); returns the open's result.
  int32_t attachAndOpen(const char* deviceName = "MSWindows");
  int32_t close();  // deviceClose slot (when set); marks the device closed
  bool isOpen() const { return open_; }

  int32_t query(int32_t code, int32_t* out, int32_t size = 4);
  int32_t control(int32_t code, int32_t value, void* data = nullptr, int32_t size = 0);

  // Allocates a zeroed host raster of that size, links it first into the
  // host's raster list and calls rasterCreate. Returns null (and unlinks and
  // frees it) when rasterCreate returns 0.
  HostRaster* createRaster(int32_t width, int32_t height, int32_t needsStorage = 1);
  // rasterDestroy, unlink, free.
  void destroyRaster(HostRaster* raster);
  // Links a host raster without calling the driver (for list walks).
  HostRaster* addRasterRecordOnly(int32_t width, int32_t height);

 private:
  HostContext context_;
  std::vector<OpenOption> options_;
  std::vector<std::unique_ptr<HostRaster>> rasters_;
  bool open_ = false;
  // Rasters whose rasterCreate succeeded: only these get rasterDestroy.
  std::vector<HostRaster*> created_;
  // Takes a raster out of the host's list and frees it.
  void unlink(HostRaster* raster);
};

#endif
