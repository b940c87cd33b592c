// smoke.exe: a black-box host for ZADI8Z20.DLL on 32-bit Windows (here Wine).
// It loads the DLL beside itself with LoadLibraryA, enters it through
// `_omdev`, opens each device with a few option lists, checks the decisions
// the open took against what the machine it runs on calls for, draws the
// smoke scene, shows it in a real window with rasterShow, reads the window
// back with GetDIBits and compares it with the reference that the Linux
// build drew. Every run loads the DLL afresh: the depth an open was asked
// for outlives the device.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/codes.h"
#include "driver/records.h"
#include "host/lib/smoke_scene.h"
#include "platform/win32_api.h"

namespace {

using OmdevFn = OpenerFn (*)(const char* name, char* listBuffer, HostContext* hostContext);

// The raster sits at (kSmokeWindowX, kSmokeWindowY) in its window.
constexpr int32_t kWindowWidth = kSmokeWidth + 2 * kSmokeWindowX;
constexpr int32_t kWindowHeight = kSmokeHeight + 2 * kSmokeWindowY;

// ---------------------------------------------------------------------------
// What each run asks for and what each machine must answer.

struct RunSpec {
  // Passed to `_omdev` as the name whose opener is wanted.
  const char* device;
  const char* label;
  OpenOption option;  // code 0: no options
};

// These values index both kRuns and Machine::runs, and kRunCount sizes both arrays. A new run
// therefore needs a row in kRuns and a column for every machine, all in the same order.
enum RunIndex { kGdiPlain, kGdiDepth8, kGdiMemoryDib, kWinGPlain, kWinGDepth8, kRunCount };

// The rows must stand in RunIndex order, because main pairs row n with the machine's runs[n].
const RunSpec kRuns[kRunCount] = {
    {"MSWindows", "MSWindows, no options", {0, 0}},
    {"MSWindows", "MSWindows, 8-bit rasters asked for", {kOptionRequestDepth, 8}},
    {"MSWindows", "MSWindows, memory DIB forced", {kOptionForceMemoryDib, 0}},
    {"MSWindowsWinG", "MSWindowsWinG, no options", {0, 0}},
    {"MSWindowsWinG", "MSWindowsWinG, 8-bit rasters asked for", {kOptionRequestDepth, 8}},
};

// mode 0: the device does not open. The probe is shared by both devices and
// resets nothing, so in a freshly loaded DLL it answers as the GDI device
// would, whichever device's record it sits in.
struct Expected {
  // What deviceProbe must answer. It is separate from the mode: on "nt" the WinG device without
  // options has {0, 3, 0}, so the probe says 0 and the open still succeeds.
  int probe;
  // Compared with outputMode(). Any value but 0 also means that deviceOpen must answer 1.
  int mode;
  // Compared with the kQueryPaletteDevice answer. A 1 adds the logical palette check and the
  // palette calls, and drops the default palette check.
  int paletteDevice;
};

enum class Version { kNt, kWin95, kWin32s };
// kIncomplete means that the library loads and has WinGBitBlt but lacks WinGCreateHalftoneBrush.
enum class WinG { kPresent, kAbsent, kIncomplete };

// A machine is named on the command line, not detected. checkMachine and checkWinGLibrary then
// test whether the name fits, so a wrong name shows up as failed checks of its own.
struct Machine {
  const char* name;
  Version version;
  // Beyond the check against the real display, this picks the picture checks: only at 32 are the
  // window's pixels compared.
  int displayBits;
  WinG wing;
  Expected runs[kRunCount];
};

// A 32-bit display without options would get 16-bit rasters, which do not
// open; asking for 8-bit rasters skips the display, so the device is taken
// for a palette device. Win32s tries WinG for either device.
// clang-format off
const Machine kMachines[] = {
    {"nt", Version::kNt, 32, WinG::kPresent,
     {{0, 0, 0}, {1, 2, 1}, {1, 1, 0}, {0, 3, 0}, {1, 3, 1}}},
    {"nt-no-wing", Version::kNt, 32, WinG::kAbsent,
     {{0, 0, 0}, {1, 2, 1}, {1, 1, 0}, {0, 0, 0}, {1, 2, 1}}},
    {"nt-incomplete-wing", Version::kNt, 32, WinG::kIncomplete,
     {{0, 0, 0}, {1, 2, 1}, {1, 1, 0}, {0, 0, 0}, {1, 2, 1}}},
    {"win95", Version::kWin95, 32, WinG::kPresent,
     {{0, 0, 0}, {1, 2, 1}, {1, 1, 0}, {0, 3, 0}, {1, 3, 1}}},
    {"win95-no-wing", Version::kWin95, 32, WinG::kAbsent,
     {{0, 0, 0}, {1, 2, 1}, {1, 1, 0}, {0, 0, 0}, {1, 2, 1}}},
    {"win32s", Version::kWin32s, 32, WinG::kPresent,
     {{1, 3, 0}, {1, 3, 1}, {1, 1, 0}, {1, 3, 0}, {1, 3, 1}}},
    {"win32s-no-wing", Version::kWin32s, 32, WinG::kAbsent,
     {{1, 1, 0}, {1, 1, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}}},
    {"nt-8bit", Version::kNt, 8, WinG::kPresent,
     {{1, 2, 1}, {1, 2, 1}, {1, 1, 1}, {1, 3, 1}, {1, 3, 1}}},
};
// clang-format on

// ---------------------------------------------------------------------------
// Results.

int passed = 0;
// Any count above 0 makes main exit with 1.
int failed = 0;

// Prints and counts one result, then hands `ok` back so that a caller can skip steps that depend
// on it. A failure never stops the program by itself. The arguments go straight to vprintf, so
// their types must match the format exactly.
bool check(bool ok, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::printf(ok ? "  ok    " : "  FAIL  ");
  std::vprintf(format, arguments);
  std::printf("\n");
  va_end(arguments);
  (ok ? passed : failed) += 1;
  return ok;
}

// ---------------------------------------------------------------------------
// The machine around us.

std::string besideThisProgram(const char* file) {
  char path[MAX_PATH] = {};
  // A result of MAX_PATH or more means the path was cut short. The bare file name is then
  // returned, which leaves the search to LoadLibraryA.
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return file;
  std::string full(path, length);
  const size_t slash = full.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : full.substr(0, slash + 1)) + file;
}

std::string systemWinGPath() {
  char path[MAX_PATH] = {};
  // When the buffer is too small the call returns the size it needs, not a length written. Such a
  // value must not be used as the string's length, so the directory is then left empty.
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  return std::string(path, length < MAX_PATH ? length : 0) + "\\wing32.dll";
}

// GetModuleHandleA takes no reference, so asking cannot itself keep the library loaded and spoil
// the later checks.
bool wingLoaded() { return GetModuleHandleA(systemWinGPath().c_str()) != nullptr; }

void checkMachine(const Machine& machine) {
  // The low byte is the major version, the next byte the minor, and the top bit is set on systems
  // outside the NT family. For example, 0x80000A03 gives major 3, minor 10 and nonNt true, which
  // the Win32s case accepts.
  const DWORD version = GetVersion();
  const unsigned major = version & 0xFF;
  const unsigned minor = (version >> 8) & 0xFF;
  const bool nonNt = (version & 0x80000000u) != 0;
  switch (machine.version) {
    case Version::kNt:
      check(!nonNt && !(major == 3 && minor < 5), "GetVersion 0x%08lX is Windows NT", version);
      break;
    case Version::kWin95:
      check(nonNt && !(major == 3 && minor < 95), "GetVersion 0x%08lX is Windows 95", version);
      break;
    case Version::kWin32s:
      check(nonNt && major == 3 && minor < 95, "GetVersion 0x%08lX is Win32s", version);
      break;
  }
  HDC screen = GetDC(nullptr);
  // Without a screen context the depth counts as 0, which matches no machine in the table, so the
  // check fails instead of being skipped.
  const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  check(bits == machine.displayBits, "the display has %d bits per pixel (%d expected)", bits,
        machine.displayBits);
}

// Looks at wing32.dll itself, after the runs, so that they meet it unloaded.
void checkWinGLibrary(const Machine& machine) {
  // A missing library should end as a check result, not as a system message box. The error mode
  // belongs to the whole process, so the previous one is put back right after the load.
  const UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryA(systemWinGPath().c_str());
  SetErrorMode(previousMode);
  const bool brush = library && GetProcAddress(library, "WinGCreateHalftoneBrush") != nullptr;
  const bool bitBlt = library && GetProcAddress(library, "WinGBitBlt") != nullptr;
  // From here on `library` only tells whether the load worked; the handle must not be used again.
  if (library) FreeLibrary(library);
  switch (machine.wing) {
    case WinG::kPresent:
      check(brush && bitBlt, "wing32.dll is there with all its entry points");
      break;
    case WinG::kAbsent:
      check(!library, "wing32.dll cannot be loaded");
      break;
    case WinG::kIncomplete:
      check(library && bitBlt && !brush, "wing32.dll is there without WinGCreateHalftoneBrush");
      break;
  }
}

// ---------------------------------------------------------------------------
// Windows to show rasters in.

const char kWindowClass[] = "ZadiSmokeWindow";

// One window for every run: windows come and go slowly on an X display.
HWND createWindow() {
  WNDCLASSA windowClass = {};
  // The default procedure is enough, since the window takes no input and the runs paint it
  // directly.
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  // No background brush: nothing but the runs paint the window.
  if (!RegisterClassA(&windowClass)) return nullptr;
  // A popup style without a border makes the client area the full window size, so client
  // coordinates and the offsets in readWindow's result agree.
  HWND window = CreateWindowA(kWindowClass, "zadi smoke", WS_POPUP | WS_VISIBLE, 0, 0, kWindowWidth,
                              kWindowHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Handles what creation queued before the first run paints. No later step in this program pumps
  // messages.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  return window;
}

// The window's pixels as 0x00RRGGBB, row 0 first, through a compatible
// bitmap and GetDIBits.
bool readWindow(HWND window, std::vector<uint32_t>* pixels) {
  HDC windowDc = GetDC(window);
  if (!windowDc) return false;
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, kWindowWidth, kWindowHeight);
  bool ok = memory && bitmap;
  if (ok) {
    // The bitmap must be deselected again before GetDIBits, which requires that it is not selected
    // into a device context.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, kWindowWidth, kWindowHeight, windowDc, 0, 0, SRCCOPY) != 0;
    SelectObject(memory, previous);
  }
  if (ok) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWindowWidth;
    info.bmiHeader.biHeight = -kWindowHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits the rows need no padding, so the pixel at x, y is simply element y * kWindowWidth
    // + x.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels->assign(static_cast<size_t>(kWindowWidth) * kWindowHeight, 0);
    // GetDIBits returns the number of rows it copied; fewer than the whole window counts as
    // failure.
    ok = GetDIBits(windowDc, bitmap, 0, kWindowHeight, pixels->data(), &info, DIB_RGB_COLORS) ==
         kWindowHeight;
  }
  // Either object may be missing if its creation failed, so each is tested on its own.
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(window, windowDc);
  return ok;
}

// ---------------------------------------------------------------------------
// One run: load, open, draw, show, compare, close, unload.

struct HostRaster {
  Raster raster;
  Image image;
};

// Returns -1 when the query is not answered with 1, so a failed query differs from a genuine 0 or
// 1. The 4 is the size of `value` in bytes.
int32_t queryValue(DeviceRecord* device, int32_t code) {
  int32_t value = -1;
  return device->deviceQuery(code, &value, 4) == 1 ? value : -1;
}

// The DIB section mode is found by elimination: it is the answer when neither query gives 1, which
// includes queries that fail. The memory DIB is asked about first and wins over WinG.
int outputMode(DeviceRecord* device) {
  if (queryValue(device, kQueryMemoryDib) == 1) return kOutputMemoryDib;
  return queryValue(device, kQueryWinG) == 1 ? kOutputWinG : kOutputDibSection;
}

// Indices are compared one by one, the palette as a block. At 3 bytes an entry, the block starts
// at byte 30 and runs for 708 bytes, which covers entries 10 to 245.
void comparePicture(const SmokePicture& drawn, const SmokePicture& reference) {
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < reference.indices.size(); ++i) {
    if (drawn.indices[i] != reference.indices[i]) {
      // The increment yields 0 only at the first mismatch, so `first` keeps that position. It is
      // turned into x and y by remainder and quotient with kSmokeWidth, and stays 0 when nothing
      // differs.
      if (differing++ == 0) first = i;
    }
  }
  check(differing == 0,
        "the raster holds the reference's palette indices (%u of %u differ; first at %u, %u)",
        static_cast<unsigned>(differing), static_cast<unsigned>(reference.indices.size()),
        static_cast<unsigned>(first % kSmokeWidth), static_cast<unsigned>(first / kSmokeWidth));
  // Entries 0 to 9 and 246 to 255 are the display's.
  check(std::memcmp(drawn.palette + 3 * 10, reference.palette + 3 * 10, 3 * 236) == 0,
        "entries 10 to 245 of the palette the scene was drawn with are the reference's");
}

void compareWindow(HWND window, const SmokePicture& reference) {
  std::vector<uint32_t> shown;
  // If the read fails there is nothing to compare, and the run records this one failure only.
  if (!check(readWindow(window, &shown), "GetDIBits reads the window back")) return;
  size_t differing = 0;
  int firstX = 0, firstY = 0;
  uint32_t firstShown = 0, firstWanted = 0;
  for (int32_t y = 0; y < kSmokeHeight; ++y) {
    for (int32_t x = 0; x < kSmokeWidth; ++x) {
      // Shifts raster coordinates by the raster's place in the window. The margin around the
      // raster is not compared.
      const size_t at = static_cast<size_t>(y + kSmokeWindowY) * kWindowWidth + (x + kSmokeWindowX);
      // The top byte of a 32-bit DIB pixel carries no colour, so it is masked off before the
      // comparison.
      const uint32_t got = shown[at] & 0xFFFFFF;
      const uint32_t wanted = reference.colourAt(x, y);
      // The count rises only for pixels that differ, because && skips the increment when the
      // colours match.
      if (got != wanted && differing++ == 0) {
        firstX = x, firstY = y, firstShown = got, firstWanted = wanted;
      }
    }
  }
  check(differing == 0,
        "the window shows the reference's colours (%u pixels differ; first at %d, %d: "
        "0x%06X for 0x%06X)",
        static_cast<unsigned>(differing), firstX, firstY, firstShown, firstWanted);
}

// On a palette display: the palette calls succeed and the show still does.
void checkPaletteCalls(DeviceRecord* device, Raster* raster, HDC windowDc) {
  // This changes entry 200, so it must come after every comparison with the reference that the run
  // makes.
  uint8_t record[4] = {255, 128, 0, 0};
  check(device->setPaletteEntries(200, 1, record) == 1, "setPaletteEntries changes entry 200");
  device->paletteChanged(raster);
  // The control's own answer is not enough: the query afterwards confirms that the state really
  // changed.
  check(device->deviceControl(kControlPaletteBackground, 1, nullptr, 0) == 1 &&
            queryValue(device, kQueryPaletteBackground) == 1,
        "control 1001 makes the palette a background palette");
  PixelRect all = {0, 0, kSmokeWidth, kSmokeHeight};
  check(device->rasterShow(raster, &all, windowDc) != 0,
        "rasterShow succeeds with the changed palette in the background");
}

// Takes an opened device through one raster's life: create, draw, capture the indices, show,
// compare, destroy. The indices are compared before the show, so a drawing fault can be told from
// a copying fault.
void drawAndShow(DeviceRecord* device, HostContext* host, HWND window, const Machine& machine,
                 const Expected& expected, const SmokePicture& reference) {
  if (machine.displayBits == 32 && !expected.paletteDevice) {
    // The display was asked and has no palette: the open laid the default palette.
    SmokePicture opened;
    check(
        readDevicePalette(device, opened.openPalette) &&
            std::memcmp(opened.openPalette, reference.openPalette, sizeof opened.openPalette) == 0,
        "the open left the reference's default palette");
  }

  // The raster and its image share one allocation, so the pointer from one to the other stays
  // valid until the delete below.
  HostRaster* raster = new HostRaster();
  raster->raster.width = kSmokeWidth;
  raster->raster.height = kSmokeHeight;
  raster->raster.needsStorage = 1;
  raster->raster.image = &raster->image;
  // The raster is linked into the host's record before rasterCreate runs, and it stays linked
  // until it has been destroyed.
  host->firstRaster = &raster->raster;
  const bool created = device->rasterCreate(&raster->raster, kSmokeWidth, kSmokeHeight) == 1;
  if (check(created, "rasterCreate makes a %d x %d raster", kSmokeWidth, kSmokeHeight)) {
    drawSmokeScene(device, &raster->raster);
    SmokePicture drawn;
    if (check(captureSmokePicture(device, &raster->raster, &drawn), "the raster is 8-bit")) {
      comparePicture(drawn, reference);
    }

    HDC windowDc = GetDC(window);
    if (check(windowDc != nullptr, "the window gives a device context")) {
      // Magenta first, so that a show that copies nothing cannot pass for
      // the previous run's picture.
      RECT whole = {0, 0, kWindowWidth, kWindowHeight};
      HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
      FillRect(windowDc, &whole, magenta);
      DeleteObject(magenta);
      PixelRect all = {0, 0, kSmokeWidth, kSmokeHeight};
      const int32_t shown = device->rasterShow(&raster->raster, &all, windowDc);
      // GDI may batch calls; the flush makes sure that the copy has been carried out before the
      // window is read back.
      GdiFlush();
      if (check(shown != 0, "rasterShow copies the raster into the window")) {
        // Wine's palette manager is not Windows' at 8 bits: no pixels there.
        if (machine.displayBits == 32) compareWindow(window, reference);
      }
      if (expected.paletteDevice) checkPaletteCalls(device, &raster->raster, windowDc);
      ReleaseDC(window, windowDc);
    }
    device->rasterDestroy(&raster->raster);
  }
  // Unlinked before the delete, so the host record never points to freed memory while deviceClose
  // runs later.
  host->firstRaster = nullptr;
  delete raster;
}

void runOnce(const RunSpec& run, const Expected& expected, HWND window, const Machine& machine,
             const SmokePicture& reference) {
  std::printf("%s\n", run.label);
  const std::string dllPath = besideThisProgram("ZADI8Z20.DLL");
  HMODULE dll = LoadLibraryA(dllPath.c_str());
  if (!check(dll != nullptr, "LoadLibraryA loads %s", dllPath.c_str())) return;
  // GetProcAddress returns a generic function pointer. Going through void (*)(void) is the usual
  // way to convert it without a warning about mismatched function types.
  const OmdevFn omdev =
      reinterpret_cast<OmdevFn>(reinterpret_cast<void (*)(void)>(GetProcAddress(dll, "_omdev")));
  if (check(omdev != nullptr, "the DLL exports _omdev")) {
    HostContext* host = new HostContext();
    // The expected list has 9 + 1 + 13 = 23 characters and a terminating zero, 24 bytes in all.
    // Filling with 0x7F first means that the comparison over all 24 bytes also proves the
    // terminator was written.
    char names[24];
    std::memset(names, 0x7F, sizeof names);
    omdev(nullptr, names, host);
    check(std::memcmp(names, "MSWindows;MSWindowsWinG", 24) == 0,
          "_omdev lists \"MSWindows;MSWindowsWinG\"");
    // The same entry point serves two requests: with a buffer and no name it lists the devices,
    // with a name and no buffer it returns an opener.
    const OpenerFn opener = omdev(run.device, nullptr, host);
    if (check(opener != nullptr, "_omdev hands out the opener of \"%s\"", run.device)) {
      DeviceRecord* device = &host->device;
      // The opener must run on the record before the probe or any other device call is made
      // through it.
      opener(device);
      OpenOption options[1] = {run.option};
      // Code 0 gives a count of 0, so the placeholder entry in `options` is passed but not
      // announced.
      const int32_t count = run.option.code ? 1 : 0;
      const int32_t opens = expected.mode != 0 ? 1 : 0;
      check(device->deviceProbe(0, 0, count, options) == expected.probe, "the probe answers %d",
            expected.probe);
      const int32_t opened = device->deviceOpen(device, 0, count, options);
      check(opened == opens, "the open answers %d", opens);
      // Follows the actual answer, not the expected one. A device that opens unexpectedly is still
      // examined and closed, and its mode check fails against 0.
      if (opened == 1) {
        const int mode = outputMode(device);
        check(mode == expected.mode, "output mode %d (%d expected)", mode, expected.mode);
        const int32_t palette = queryValue(device, kQueryPaletteDevice);
        check(palette == expected.paletteDevice, "palette device %d (%d expected)", palette,
              expected.paletteDevice);
        if (expected.paletteDevice) {
          // Starts at 0 so that a query which succeeds without storing a handle still fails the
          // check.
          int32_t handle = 0;
          check(device->deviceQuery(kQueryPaletteHandle, &handle, 4) == 1 && handle != 0,
                "the device has a logical palette");
        }
        drawAndShow(device, host, window, machine, expected, reference);
        device->deviceClose(0);
        check(!wingLoaded(), "after deviceClose wing32.dll is not loaded");
      }
    }
    // This last call comes while both the host record and the DLL still exist; the two are
    // released just after it.
    omdev(nullptr, nullptr, nullptr);
    delete host;
  }
  FreeLibrary(dll);
  // Also covers runs whose open was refused, where deviceClose is not called. A library left
  // loaded here would be met by the next run.
  check(!wingLoaded(), "nothing of wing32.dll is left loaded");
}

void usage() {
  std::printf(
      "usage: smoke.exe --reference FILE --machine NAME\n"
      "Loads ZADI8Z20.DLL from beside this program, opens \"MSWindows\" and\n"
      "\"MSWindowsWinG\" with several option lists, checks the decisions each open\n"
      "takes on this machine, draws the smoke scene, shows it in a window and, at\n"
      "32 bits, compares the window with FILE (written by the Linux build's\n"
      "smoke_reference). Prints \"N passed, N failed\"; exits 1 on any failure.\n"
      "  --reference FILE  the Linux build's picture of the scene\n"
      "  --machine NAME    what this machine is (Windows version, display, WinG):\n");
  // Printed from kMachines, so a new machine appears in the help without a change here.
  for (const Machine& machine : kMachines) std::printf("                      %s\n", machine.name);
  std::printf("  --help            this text\n");
}

}  // namespace

int main(int argc, char** argv) {
  const char* referencePath = nullptr;
  const Machine* machine = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      usage();
      return 0;
    }
    // An option without its value fails this test and drops through to the error below.
    if (std::strcmp(argv[i], "--reference") == 0 && i + 1 < argc) {
      referencePath = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--machine") == 0 && i + 1 < argc) {
      const char* name = argv[++i];
      // An unknown name leaves `machine` null. Since `i` has already moved on, the error then
      // names the value, while a trailing --machine with no value is reported itself.
      for (const Machine& m : kMachines) {
        if (std::strcmp(m.name, name) == 0) machine = &m;
      }
      if (machine) continue;
    }
    std::fprintf(stderr, "smoke: unknown or incomplete argument %s\n", argv[i]);
    usage();
    return 2;
  }
  if (!referencePath || !machine) {
    usage();
    return 2;
  }
  SmokePicture reference;
  // The size must match exactly, because the comparisons walk the reference with kSmokeWidth and
  // kSmokeHeight.
  if (!readSmokePicture(referencePath, &reference) || reference.width != kSmokeWidth ||
      reference.height != kSmokeHeight) {
    std::fprintf(stderr, "smoke: %s is not a %d x %d smoke reference\n", referencePath, kSmokeWidth,
                 kSmokeHeight);
    return 2;
  }
  HWND window = createWindow();
  if (!window) {
    std::fprintf(stderr, "smoke: cannot create a window\n");
    // Status 1 is for a failure of the machine or of a check, status 2 for bad arguments or an
    // unusable reference.
    return 1;
  }

  std::printf("machine %s\n", machine->name);
  checkMachine(*machine);
  // Every run is made even after failures, since runOnce only records its results.
  for (int run = 0; run < kRunCount; ++run) {
    runOnce(kRuns[run], machine->runs[run], window, *machine, reference);
  }
  DestroyWindow(window);
  checkWinGLibrary(*machine);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
