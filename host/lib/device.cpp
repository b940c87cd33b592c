/*
 * Loads a display driver at run time and takes one of its devices from the name list through probe
 * to open; a failure after the load is undone by `close`. The driver works on the record inside
 * `host_`, so `open` clears that first and later calls go through the record's slots. `close` runs
 * the other way: device, host pointer, library, then the stored state. The free functions at the
 * end choose the library's path and extend the message of a failed load.
 */
#include "host/lib/device.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "driver/codes.h"

namespace zhost {

namespace {

using OmdevFn = OpenerFn (*)(const char* name, char* listBuffer, HostContext* hostContext);

// "MSWindows;MSWindowsWinG" and its terminating zero, with room to spare.
constexpr size_t kListBufferSize = 64;

// How a failed open that could not load the library begins.
const char kCannotLoad[] = "cannot load ";

// An empty piece between two semicolons is kept as a name, but nothing is added after a final one:
// "A;B;" gives A and B. An empty list gives no names, so `open` then refuses whatever name was
// asked for.
std::vector<std::string> splitNames(const char* list) {
  std::vector<std::string> names;
  std::string current;
  for (const char* p = list; *p; ++p) {
    if (*p == ';') {
      names.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) names.push_back(current);
  return names;
}

}  // namespace

// Clamped first, then rounded to the nearest whole number with halves away from zero: 0.5 gives
// 32767.5 and so 32768, 0.02 gives 1311, and 1.5 gives 65535.
int32_t colourComponent(float c) {
  const float clamped = std::min(std::max(c, 0.0f), 1.0f);
  return static_cast<int32_t>(std::lround(clamped * 65535.0f));
}

Device::~Device() { close(); }

// Can be called at any stage of `open`, or twice: `opened_` guards the device's close slot and
// `library_` the unloading. `names_`, `name_` and `outputMode_` keep their last values.
void Device::close() {
  if (opened_ && host_.device.deviceClose) host_.device.deviceClose(0);
  opened_ = false;
  if (library_) {
    // The driver keeps the host pointer: leave it null, not dangling.
    if (auto omdev = reinterpret_cast<OmdevFn>(dlsym(library_, "_omdev"))) {
      omdev(nullptr, nullptr, nullptr);
    }
    dlclose(library_);
  }
  library_ = nullptr;
  // Cleared only now, because the close slot above is read from this record; afterwards no slot is
  // left pointing into the unloaded library.
  host_ = HostContext{};
  askedFor8_ = false;
}

bool Device::open(const std::string& libraryPath, const DeviceOptions& options,
                  std::string* error) {
  close();
  // RTLD_NOW resolves the library's undefined functions here, so a missing one is reported as a
  // failed load instead of stopping the program at a later call.
  library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* why = dlerror();
    *error = kCannotLoad + libraryPath + ": " + (why ? why : "unknown error");
    return false;
  }
  const auto omdev = reinterpret_cast<OmdevFn>(dlsym(library_, "_omdev"));
  if (!omdev) {
    *error = libraryPath + " has no _omdev export";
    close();
    return false;
  }
  dark_ = options.dark;
  // The dark colour is in the context before `omdev` is first handed it.
  host_.darkColour[0] = colourComponent(options.dark.r);
  host_.darkColour[1] = colourComponent(options.dark.g);
  host_.darkColour[2] = colourComponent(options.dark.b);

  char list[kListBufferSize] = {};
  omdev(nullptr, list, &host_);
  names_ = splitNames(list);
  if (std::find(names_.begin(), names_.end(), options.name) == names_.end()) {
    *error = "the driver offers no device \"" + options.name + "\" (it offers \"" + list + "\")";
    close();
    return false;
  }
  const OpenerFn opener = omdev(options.name.c_str(), nullptr, &host_);
  if (!opener) {
    *error = "the driver gave no opener for \"" + options.name + "\"";
    close();
    return false;
  }
  DeviceRecord* device = &host_.device;
  opener(device);

  std::vector<OpenOption> optionList;
  if (options.gamma) optionList.push_back({kOptionGamma, 1});
  if (options.forceMemoryDib) optionList.push_back({kOptionForceMemoryDib, 0});
  if (options.requestDepth) optionList.push_back({kOptionRequestDepth, options.requestDepth});
  OpenOption* optionArray = optionList.empty() ? nullptr : optionList.data();
  int32_t optionCount = static_cast<int32_t>(optionList.size());
  // A driver without a probe slot counts as willing. A false `opens` therefore means that the slot
  // exists, and the second probe can call it without a test.
  bool opens = !device->deviceProbe || device->deviceProbe(0, 0, optionCount, optionArray) == 1;
  if (!opens && options.requestDepth == 0) {
    // A true-colour display: this driver draws 8-bit rasters only, which
    // the display gives when they are asked for.
    optionList.push_back({kOptionRequestDepth, 8});
    // Adding the option may have moved the list's storage, and the pointer is null if the list was
    // empty, so pointer and count are both taken again.
    optionArray = optionList.data();
    optionCount = static_cast<int32_t>(optionList.size());
    opens = device->deviceProbe(0, 0, optionCount, optionArray) == 1;
    askedFor8_ = opens;
  }
  if (!opens && options.requestDepth == 16) {
    *error = "the \"" + options.name +
             "\" device would not open: --depth-request 16 asks for 16-bit rasters, which this"
             " driver does not draw (8-bit rasters only)";
    close();
    return false;
  }
  if (!opens) {
    *error = "the \"" + options.name +
             "\" device would not open with 8-bit rasters on this display"
             " (an 8-bit display, or --depth-request 8, lets it)";
    close();
    return false;
  }
  for (const OpenOption& option : optionList) {
    // Acceptance is read from a bit in the option's own code, so the driver must be given this
    // list's storage and not a copy.
    if (!(option.code & kOptionAccepted)) {
      *error = "the driver refused open option " + std::to_string(option.code);
      close();
      return false;
    }
  }
  if (!device->deviceOpen || device->deviceOpen(device, 0, optionCount, optionArray) != 1) {
    *error = "the \"" + options.name + "\" device did not open";
    close();
    return false;
  }
  // Set before the remaining checks, so that `close` in their failure paths also closes the
  // device.
  opened_ = true;
  name_ = options.name;
  if (device->depth != 8) {
    *error = "the device opened with " + std::to_string(device->depth) + "-bit rasters, not 8";
    close();
    return false;
  }
  int32_t answer = 0;
  // A mode counts only if the query succeeds and its answer is not zero. The DIB section is what
  // remains when neither other mode is confirmed.
  if (device->deviceQuery(kQueryMemoryDib, &answer, 4) == 1 && answer) {
    outputMode_ = kOutputMemoryDib;
  } else if (device->deviceQuery(kQueryWinG, &answer, 4) == 1 && answer) {
    outputMode_ = kOutputWinG;
  } else {
    outputMode_ = kOutputDibSection;
  }
  if (!options.depthBuffer && device->deviceControl(kControlDepthBuffering, 0, nullptr, 0) != 1) {
    *error = "the driver refused to switch depth buffering off";
    close();
    return false;
  }
  if (options.depthBuffer && device->deviceControl(kControlDepthBuffering, 1, nullptr, 0) != 1) {
    *error = "the driver could not switch depth buffering on";
    close();
    return false;
  }
  return true;
}

const char* Device::outputModeName(int32_t mode) {
  switch (mode) {
    case kOutputMemoryDib:
      return "memory DIB";
    case kOutputDibSection:
      return "DIB section";
    case kOutputWinG:
      return "WinG bitmap";
    default:
      return "none";
  }
}

int32_t Device::colourWord(Rgb colour) {
  const int32_t components[3] = {colourComponent(colour.r), colourComponent(colour.g),
                                 colourComponent(colour.b)};
  // Needs an open device, as the slot is empty otherwise. The mask leaves 0 to 65535: 0x12345678
  // becomes 0x5678.
  return static_cast<int32_t>(host_.device.colourToPixel(components) & 0xFFFFu);
}

std::string driverBesideProgram(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) self = std::filesystem::canonical(argv0, error);
  if (error) return {};
  // Two levels up from the resolved program file: /opt/z/bin/render gives
  // /opt/z/lib/libZADI8Z20.so. Links are resolved first, so a link to the program elsewhere still
  // finds its own lib.
  return (self.parent_path().parent_path() / "lib" / "libZADI8Z20.so").string();
}

std::string driverLibrary(const std::string& given, const char* argv0) {
  if (!given.empty()) return given;
  const char* variable = std::getenv("ZADI_DRIVER");
  // A variable set to nothing counts as not set.
  if (variable && *variable) return variable;
  return driverBesideProgram(argv0);
}

void addDriverHint(std::string* error, const char* separator) {
  // Recognises a failed load by the start of its message, without the array's terminating zero, so
  // `open` must go on beginning that message with `kCannotLoad`.
  if (error->compare(0, sizeof kCannotLoad - 1, kCannotLoad) == 0)
    *error +=
        std::string(separator) + "(name the driver library with --driver PATH or in ZADI_DRIVER)";
}

}  // namespace zhost
