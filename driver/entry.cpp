// The driver's export: lists the device names and hands out the openers.
#include "driver/entry.h"

#include "driver/device.h"
#include "driver/state.h"

namespace {

const char kGdiDeviceName[] = "MSWindows";
const char kWinGDeviceName[] = "MSWindowsWinG";
const char kNameSeparator[] = ";";

// Only a to z fold, so the answer never depends on a code page or locale.
unsigned char foldCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

bool sameDeviceName(const char* name, const char* deviceName) {
  const auto* a = reinterpret_cast<const unsigned char*>(name);
  const auto* b = reinterpret_cast<const unsigned char*>(deviceName);
  for (;; ++a, ++b) {
    if (foldCase(*a) != foldCase(*b)) return false;
    if (*a == 0) return true;
  }
}

char* appendText(char* destination, const char* text) {
  while (*text) *destination++ = *text++;
  *destination = '\0';
  return destination;
}

// Both openers fill the same slots; only the second-stage open differs.
void fillOpenerSlots(DeviceRecord* record, DeviceOpenFn open) {
  record->slot584 = idleOperation;
  record->deviceQuery = deviceQuery;
  driverState.previousQuery = nullptr;
  record->deviceControl = deviceControl;
  driverState.previousControl = nullptr;
  record->deviceOpen = open;
  record->deviceProbe = deviceProbe;
  record->deviceClose = nullptr;
}

}  // namespace

int32_t gdiOpener(DeviceRecord* record) {
  fillOpenerSlots(record, deviceOpenGdi);
  return 1;
}

int32_t wingOpener(DeviceRecord* record) {
  fillOpenerSlots(record, deviceOpenWinG);
  return 1;
}

extern "C" OpenerFn _omdev(const char* name, char* listBuffer, HostContext* hostContext) {
  driverState.host = hostContext;
  if (name) {
    if (sameDeviceName(name, kGdiDeviceName)) return gdiOpener;
    if (sameDeviceName(name, kWinGDeviceName)) return wingOpener;
    return nullptr;
  }
  if (listBuffer) {
    char* end = appendText(listBuffer, kGdiDeviceName);
    end = appendText(end, kNameSeparator);
    appendText(end, kWinGDeviceName);
    return nullptr;
  }
  return gdiOpener;
}
