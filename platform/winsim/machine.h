// The simulated machine's private state: the object table behind every
// handle, the display, the system palette, libraries, faults and last error.
// Only winsim's own sources include this.
#ifndef ZADI_PLATFORM_WINSIM_MACHINE_H
#define ZADI_PLATFORM_WINSIM_MACHINE_H

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/win32.h"
#include "platform/winsim/pixels.h"

namespace winsim {

enum class Kind : uint8_t { Dc, Bitmap, Palette, Window, Library, Brush, Count };

// Log names of the kinds ("DC3", "BMP0", ...).
const char* kindPrefix(Kind kind);

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  uint32_t ordinal = 0;  // per kind, from 1 after each reset; 0 for stock objects
  bool stock = false;
};

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Storage = std::unique_ptr<uint8_t[], FreeDeleter>;

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  int width = 0;
  int height = 0;  // always positive; topDown says how the rows lie
  unsigned planes = 1;
  unsigned bitCount = 1;
  bool isDib = false;   // a DIB section: bmBits is visible
  bool topDown = true;  // DDB storage is always top-down
  DWORD compression = BI_RGB;
  ChannelMasks masks{};           // 16 and 32 bits
  std::vector<uint32_t> colours;  // 2^bitCount entries (0x00RRGGBB) at 8 bits or less
  uint32_t rowBytes = 0;          // DDB: WORD-aligned; DIB: DWORD-aligned
  size_t byteCount = 0;
  Storage pixels;
  uint32_t selectedIn = 0;  // DC handle value, 0 when not selected (stock: unused)
  // Pixel access is supported for one plane of a standard depth only.
  bool pixelAccess() const;
  PixelView view() const;
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  uint32_t colour = 0;  // COLORREF
};

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

struct Window : Object {
  Window() : Object(Kind::Window) {}
  Surface surface;
};

enum class DcType : uint8_t { Memory, Window, Screen };

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  DcType type = DcType::Memory;
  uint32_t window = 0;   // window handle value for window DCs
  uint32_t bitmap = 0;   // selected bitmap (memory DCs)
  uint32_t palette = 0;  // selected palette
  uint32_t brush = 0;    // selected brush
};

enum class LibraryType : uint8_t { WinG, System, Plain };

struct Library : Object {
  Library() : Object(Kind::Library) {}
  std::string name;  // lower case, e.g. "wing32.dll"
  LibraryType type = LibraryType::Plain;
  void* dl = nullptr;  // dlopen handle for WinG
  uint32_t references = 0;
};

struct Fault {
  int remaining;  // calls until the failing one (1 = the next)
};

struct Machine {
  // Configuration.
  DWORD version = 0x05650004;
  int displayBits = 8;
  bool paletteDevice = true;
  int displayWidth = 640;
  int displayHeight = 480;
  int wingOrientation = -1;
  std::unordered_set<std::string> absentLibraries;  // present by default
  std::unordered_set<std::string> presentExtras;    // made present by the tests
  std::unordered_set<std::string> hiddenExports;    // "library!name"

  // Objects, by handle value.
  std::unordered_map<uint32_t, std::unique_ptr<Object>> objects;
  std::unordered_map<uint32_t, uint32_t> retired;  // handle -> kind << 24 | ordinal
  uint32_t nextSerial = 16;
  std::array<uint32_t, static_cast<size_t>(Kind::Count)> ordinals{};
  uint32_t stockPalette = 0;
  uint32_t stockBitmap = 0;
  uint32_t stockBrush = 0;
  Surface screen;

  // System palette of a palette display and a counter of its changes.
  std::array<PALETTEENTRY, 256> systemPalette{};
  uint32_t displayGeneration = 1;

  // KERNEL32.
  DWORD lastError = 0;
  UINT errorMode = 0;

  // Faults by function name.
  std::unordered_map<std::string, std::vector<Fault>> faults;

  // What the next GetObjectA of a bitmap answers for its size and depth,
  // when a test asks for a misreport.
  bool bitmapMisreport = false;
  LONG misreportWidth = 0, misreportHeight = 0;
  WORD misreportPlanes = 0, misreportBitsPixel = 0;

  // Display colours of the last 8-bit source (see displayLut).
  std::array<uint32_t, 256> lutColours{};
  std::array<uint32_t, 256> lut{};
  uint32_t lutGeneration = 0;
};

Machine& machine();

// Object table.
uint32_t handleValue(const void* handle);
void* toHandle(uint32_t value);
uint32_t addObject(std::unique_ptr<Object> object);  // assigns the ordinal and a handle
void removeObject(uint32_t handle);
Object* findObject(uint32_t handle);
template <class T>
T* find(const void* handle, Kind kind) {
  Object* object = findObject(handleValue(handle));
  return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
template <class T>
T* findValue(uint32_t value, Kind kind) {
  Object* object = findObject(value);
  return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
// "DC3", "PAL0", "NULL", or the raw value for a handle never issued.
void handleName(const void* handle, char* out, size_t size);

void setLastError(DWORD code);

// True when a fault planted with winsimFailCall fires for this call.
bool takeFault(const char* function);

// Twenty static colours of a palette display and the stock default palette.
extern const PALETTEENTRY kStaticColours[20];
// The sixteen colours of a 4-bit device bitmap, in the usual VGA order.
extern const uint32_t kVgaColours[16];
void resetSystemPalette();
void markDisplayChanged();

// Display colour of a 0x00RRGGBB colour, as the current display shows it.
uint32_t displayColour(uint32_t rgb);
// Display colours of up to 256 source colours, cached between calls with the
// same colours and display; entries past count are black's display colour.
const uint32_t* displayLut(const uint32_t* colours, uint32_t count);
// Nearest system palette entry (squared distance, lowest index on ties).
uint32_t nearestSystemEntry(uint32_t rgb);

// Creation helpers shared with WinG.
// A bitmap with zeroed storage, not yet in the table; null with *error set
// when the size is unusable or the storage cannot be had.
std::unique_ptr<Bitmap> makeBitmap(int width, int height, unsigned planes, unsigned bitCount,
                                   bool isDib, DWORD* error);
uint32_t createMemoryDc(DWORD* error);

// Resolves a DIB's colour table (RGB quads or palette indices through the
// palette selected in dc) into 0x00RRGGBB colours.
bool resolveColourTable(const struct DibFormat& format, const BITMAPINFO* info, UINT usage,
                        const Dc* dc, std::vector<uint32_t>* out);
const Palette* selectedPalette(const Dc* dc);

// The bitmap selected in a memory DC (may be the stock one).
Bitmap* selectedBitmap(const Dc* dc);

void freeLibraryObject(Library* library);

}  // namespace winsim

#endif
