// Fuzzes what a host configures a device with: an open on a chosen machine
// with an arbitrary option array, then arbitrary query and control codes with
// arbitrary values and data, and palette-entry calls with arbitrary ranges.
// Every buffer is exactly as large as the size the call is given, so that an
// access past it is caught by the address sanitizer. After the close nothing
// may be lost: what the driver keeps past a close or a failed open (a WinG
// library a probe bound, the logical palette of a failed open) is still its
// own, and releasing what the next open releases leaves no block and no
// platform object.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "driver/codes.h"
#include "driver/heap.h"
#include "driver/release.h"
#include "driver/state.h"
#include "platform/winsim.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/test_host.h"

namespace {

constexpr int kMostOptions = 8;
constexpr int kMostCalls = 16;

// Codes that mean something somewhere, so that the fuzzer reaches them
// often; any other value is tried too.
const int32_t kKnownCodes[] = {1,  2,  3,  4,  5,  6,  7,    8,    9,    10,   11,
                               12, 13, 14, 16, 17, 18, 1000, 1001, 1002, 1003, 1004};
constexpr int kKnownCount = sizeof kKnownCodes / sizeof kKnownCodes[0];

const int kDisplayBits[] = {8, 15, 16, 24, 32};
const DWORD kVersions[] = {0x05650004u, 0xC0000004u, 0x80000A03u, 0x00000000u};

int32_t readCode(FuzzInput& in) {
  const uint8_t pick = in.byte();
  return pick < 2 * kKnownCount ? kKnownCodes[pick % kKnownCount] : in.anyInt();
}

// A size the call is told about, mostly small, sometimes negative or huge
// (then no buffer of that size is handed over: the call must refuse it).
int32_t readSize(FuzzInput& in) {
  const uint8_t pick = in.byte();
  if (pick < 200) return pick % 20;
  return in.anyInt();
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "codes fuzzer: %s\n", what);
  std::abort();
}

void oneCall(FuzzInput& in, TestHost& host, HostRaster* raster) {
  const uint8_t kind = in.byte() % 4;
  const int32_t code = readCode(in);
  const int32_t value = in.anyInt();
  int32_t size = readSize(in);
  // A buffer of exactly `size` bytes; a size it cannot describe gets none
  // and is given as 0 bytes where the call would otherwise read it.
  const bool described = size >= 0 && size <= 64;
  std::vector<uint8_t> buffer(described ? static_cast<size_t>(size) : 0);
  in.bytes(buffer.data(), buffer.size());
  void* data = buffer.empty() ? nullptr : buffer.data();
  if (!described && size > 0) size = 0;
  switch (kind) {
    case 0:
      host.device()->deviceQuery(code, data, size);
      break;
    case 1: {
      // A stretch request names one of the host's rasters, or none.
      if (code == kControlStretch && size >= 12) {
        StretchRequest request = {in.anyInt(), in.anyInt(),
                                  in.byte() & 1 ? &raster->raster : nullptr};
        std::vector<uint8_t> exact(static_cast<size_t>(size));
        std::memcpy(exact.data(), &request, sizeof request);
        host.device()->deviceControl(code, value, exact.data(), size);
      } else {
        host.device()->deviceControl(code, value, data, size);
      }
      break;
    }
    default: {
      // Palette entries: records for exactly `count` entries when the count
      // is one a host could hand over.
      const int32_t start = in.byte() & 1 ? in.inRange(-20, 300) : in.anyInt();
      const int32_t count = in.byte() & 1 ? in.inRange(-4, 300) : in.anyInt();
      const bool real = count > 0 && count <= 300;
      std::vector<uint8_t> records(real ? 4 * static_cast<size_t>(count) : 4);
      in.bytes(records.data(), records.size());
      const int32_t given = real ? count : (count > 0 ? 0 : count);
      if (kind == 2) {
        host.device()->setPaletteEntries(start, given, records.data());
      } else {
        host.device()->getPaletteEntries(start, given, records.data());
      }
      break;
    }
  }
}

// Opens and closes of the WinG device load and unload our WinG library;
// libFuzzer cannot have an instrumented library unmapped under it, so the
// fuzzer keeps it mapped (the simulated machine still counts its loads).
void keepWinGMapped() {
  static bool done = false;
  if (done) return;
  done = true;
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&winsimReset), &info) == 0 || !info.dli_fname) return;
  std::string path = info.dli_fname;
  path = path.substr(0, path.find_last_of('/') + 1) + "libwing32.so";
  dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keepWinGMapped();
  FuzzInput in(data, size);
  // Each input starts from a freshly loaded driver on a fresh machine.
  driverState = DriverState();
  winsimReset();
  winsimSetDisplay(kDisplayBits[in.byte() % 5], in.byte() & 1);
  winsimSetVersion(kVersions[in.byte() % 4]);
  if (in.byte() & 1) winsimSetLibraryPresent("wing32.dll", 0);
  const int blocksBefore = heapLiveBlocks();
  {
    TestHost host;
    std::vector<OpenOption>& options = host.options();
    const int optionCount = in.byte() % (kMostOptions + 1);
    for (int k = 0; k < optionCount; ++k) {
      const uint32_t code = static_cast<uint32_t>(readCode(in));
      options.push_back({code, in.byte() & 1 ? in.inRange(-2, 24) : in.anyInt()});
    }
    if (!host.attach(in.byte() & 1 ? "MSWindowsWinG" : "MSWindows")) fail("no opener");
    host.probe();
    if (host.open() == 1) {
      HostRaster* raster = host.createRaster(16, 12);
      if (raster) {
        const int calls = in.byte() % (kMostCalls + 1);
        for (int k = 0; k < calls && !in.empty(); ++k) oneCall(in, host, raster);
      }
    }
  }  // the host destroys its rasters and closes the device
  releaseDeviceResources(true);
  if (heapLiveBlocks() != blocksBefore) fail("driver blocks are left after the close");
  if (winsimLiveObjects(nullptr) != 0) {
    std::fprintf(
        stderr,
        "codes fuzzer: left after the close and a release: %d DCs, %d bitmaps, %d palettes, "
        "%d libraries\n",
        winsimLiveObjects("dc"), winsimLiveObjects("bitmap"), winsimLiveObjects("palette"),
        winsimLiveObjects("library"));
    std::abort();
  }
  return 0;
}
