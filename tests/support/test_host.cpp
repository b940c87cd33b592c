/*
 * Plays the host's side of the driver interface, keeping one HostContext whose device record the
 * opener is called on. Calls run in order: attach() obtains and runs the opener, open() passes the
 * stored options, then rasters are created, and the destructor undoes this in reverse. Each raster
 * is owned by rasters_ and also linked into the context's list, while created_ records which ones
 * the driver accepted. A device call whose slot is null returns 0 or null instead of crashing.
 */
#include "tests/support/test_host.h"

#include <algorithm>
#include <cstring>

#include "driver/entry.h"

namespace {
// What the host hands to the listing call: exactly what the driver may fill,
// on the heap so that a write past it is caught by the address sanitizer.
constexpr size_t kListBufferSize = 24;
}  // namespace

TestHost::TestHost() : context_() {}

TestHost::~TestHost() {
  // Rasters go before the device, as the host library does it.
  while (context_.firstRaster) {
    // The cast holds because raster is the first member of HostRaster. Each pass unlinks the head,
    // so the loop ends.
    destroyRaster(reinterpret_cast<HostRaster*>(context_.firstRaster));
  }
  if (open_) close();
  // The driver keeps the host pointer; leave it null rather than dangling.
  _omdev(nullptr, nullptr, nullptr);
}

std::string TestHost::listDevices() {
  // The non-zero fill means a terminator can only come from the driver; without one, the result is
  // all 24 characters.
  std::vector<char> buffer(kListBufferSize, '\x7f');
  _omdev(nullptr, buffer.data(), &context_);
  const auto end = std::find(buffer.begin(), buffer.end(), '\0');
  return std::string(buffer.begin(), end);
}

bool TestHost::attach(const char* deviceName) {
  const OpenerFn opener = _omdev(deviceName, nullptr, &context_);
  if (!opener) return false;
  opener(&context_.device);
  return true;
}

void TestHost::setOptions(std::initializer_list<OpenOption> options) { options_ = options; }

// The driver gets options_ itself, not a copy, so anything it writes there is still present when
// open() passes the same array.
int32_t TestHost::probe() {
  if (!context_.device.deviceProbe) return 0;
  return context_.device.deviceProbe(0, 0, static_cast<int32_t>(options_.size()),
                                     options_.empty() ? nullptr : options_.data());
}

int32_t TestHost::open() {
  if (!context_.device.deviceOpen) return 0;
  const int32_t result =
      context_.device.deviceOpen(&context_.device, 0, static_cast<int32_t>(options_.size()),
                                 options_.empty() ? nullptr : options_.data());
  // Only a result of exactly 1 counts as open; after any other, the destructor makes no close
  // call.
  open_ = result == 1;
  return result;
}

int32_t TestHost::attachAndOpen(const char* deviceName) {
  if (!attach(deviceName)) return 0;
  return open();
}

int32_t TestHost::close() {
  int32_t result = 0;
  if (context_.device.deviceClose) result = context_.device.deviceClose(0);
  // Cleared whatever the driver returned, so the destructor does not close a second time.
  open_ = false;
  return result;
}

int32_t TestHost::query(int32_t code, int32_t* out, int32_t size) {
  if (!context_.device.deviceQuery) return 0;
  return context_.device.deviceQuery(code, out, size);
}

int32_t TestHost::control(int32_t code, int32_t value, void* data, int32_t size) {
  if (!context_.device.deviceControl) return 0;
  return context_.device.deviceControl(code, value, data, size);
}

namespace {
void describe(HostRaster* raster, int32_t width, int32_t height, int32_t needsStorage) {
  raster->raster.width = width;
  raster->raster.height = height;
  raster->raster.needsStorage = needsStorage;
  // Points into the same allocation, so a HostRaster must stay at its address; rasters_ therefore
  // holds pointers, not values.
  raster->raster.image = &raster->image;
  raster->image.imageWidth = width;
  raster->image.imageHeight = height;
  raster->image.imageDepth = 8;
}
}  // namespace

HostRaster* TestHost::addRasterRecordOnly(int32_t width, int32_t height) {
  auto owned = std::make_unique<HostRaster>();
  HostRaster* raster = owned.get();
  describe(raster, width, height, 0);
  raster->raster.next = context_.firstRaster;
  context_.firstRaster = &raster->raster;
  rasters_.push_back(std::move(owned));
  return raster;
}

HostRaster* TestHost::createRaster(int32_t width, int32_t height, int32_t needsStorage) {
  if (!context_.device.rasterCreate) return nullptr;
  HostRaster* raster = addRasterRecordOnly(width, height);
  raster->raster.needsStorage = needsStorage;
  // The record is already linked and filled in, so the driver can reach it through the host's list
  // during this call.
  if (context_.device.rasterCreate(&raster->raster, width, height) != 1) {
    unlink(raster);
    return nullptr;
  }
  created_.push_back(raster);
  return raster;
}

void TestHost::destroyRaster(HostRaster* raster) {
  if (!raster) return;
  const auto made = std::find(created_.begin(), created_.end(), raster);
  if (made != created_.end()) {
    created_.erase(made);
    if (context_.device.rasterDestroy) context_.device.rasterDestroy(&raster->raster);
  }
  unlink(raster);
}

void TestHost::unlink(HostRaster* raster) {
  // Walking the links rather than the nodes lets the head and later entries be removed alike.
  for (Raster** link = &context_.firstRaster; *link; link = &(*link)->next) {
    if (*link == &raster->raster) {
      *link = raster->raster.next;
      break;
    }
  }
  // This frees the raster, so it must follow the list walk, which reads its next pointer.
  rasters_.erase(std::remove_if(rasters_.begin(), rasters_.end(),
                                [raster](const std::unique_ptr<HostRaster>& owned) {
                                  return owned.get() == raster;
                                }),
                 rasters_.end());
}
