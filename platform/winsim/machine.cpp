// The machine's state, its object table and the control interface of
// winsim.h that configures it.
#include "platform/winsim/machine.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/winsim.h"
#include "platform/winsim/call_log.h"

namespace winsim {

// The first ten fill system slots 0 to 9 and the last ten slots 246 to 255. The order therefore
// matters, both here and in the stock palette, which holds all twenty in a row.
const PALETTEENTRY kStaticColours[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

namespace {

// Indexed by the value of Kind, so the order must follow the enumerators.
constexpr const char* kPrefixes[] = {"DC", "BMP", "PAL", "WND", "LIB", "BRUSH"};

// Handle values are multiples of 4 from 0x10000 on: never below 32 (what
// LoadLibrary callers test), never reused while the process lives.
constexpr uint32_t kHandleBase = 0x10000u;

void addStockObjects(Machine& m) {
  auto palette = std::make_unique<Palette>();
  // The flag has to be set before addObject, which gives an ordinal to anything not marked as
  // stock. Set later, it would shift the numbers that names such as PAL1 show in the log.
  palette->stock = true;
  m.stockPalette = addObject(std::move(palette));

  // CreateCompatibleDC starts with a 1 x 1 monochrome bitmap selected.
  DWORD error = 0;
  std::unique_ptr<Bitmap> bitmap = makeBitmap(1, 1, 1, 1, false, &error);
  bitmap->stock = true;
  m.stockBitmap = addObject(std::move(bitmap));

  auto brush = std::make_unique<Brush>();
  brush->stock = true;
  m.stockBrush = addObject(std::move(brush));
}

// Stock objects keep their handles for the life of the process; only their
// contents go back to the defaults.
void restoreStockObjects(Machine& m) {
  // Only the stock palette's entries are filled here, so a newly added one stays empty until this
  // has run. resetMachine calls it after addStockObjects for that reason.
  findValue<Palette>(m.stockPalette, Kind::Palette)
      ->entries.assign(kStaticColours, kStaticColours + 20);
  Bitmap* bitmap = findValue<Bitmap>(m.stockBitmap, Kind::Bitmap);
  std::memset(bitmap->pixels.get(), 0, bitmap->byteCount);
  findValue<Brush>(m.stockBrush, Kind::Brush)->colour = 0xFFFFFFu;
}

void resetMachine(Machine& m) {
  // A zero handle marks the very first reset. Later resets find the stock objects in place and
  // keep them, as programs may still hold their handles.
  if (m.stockPalette == 0) addStockObjects(m);
  for (auto it = m.objects.begin(); it != m.objects.end();) {
    if (it->second->kind == Kind::Library) {
      // Erasing the object alone is not relied on to close the shared library, so it is released
      // first. This happens whatever its reference count.
      freeLibraryObject(static_cast<Library*>(it->second.get()));
    }
    it = it->second->stock ? std::next(it) : m.objects.erase(it);
  }
  restoreStockObjects(m);
  // Names of removed objects are forgotten together with the ordinals, so the first new palette is
  // PAL1 again. The handle serial is not reset, which keeps handles from before the reset from
  // matching new objects at once.
  m.retired.clear();
  m.ordinals.fill(0);
  m.version = 0x05650004;
  m.displayBits = 8;
  m.paletteDevice = true;
  m.displayWidth = 640;
  m.displayHeight = 480;
  m.wingOrientation = -1;
  m.absentLibraries.clear();
  m.presentExtras.clear();
  m.hiddenExports.clear();
  m.lastError = 0;
  m.errorMode = 0;
  m.faults.clear();
  m.bitmapMisreport = false;
  m.screen.width = m.displayWidth;
  m.screen.height = m.displayHeight;
  // The pixel count is widened to size_t before multiplying. The default screen has 640 x 480 =
  // 307200 pixels, all cleared to 0.
  m.screen.pixels.assign(static_cast<size_t>(m.displayWidth) * m.displayHeight, 0u);
  // Also advances the display generation, which is not itself set back, so a reset shows up as a
  // change to anyone comparing it.
  resetSystemPalette();
  clearLog();
}

Machine* gMachine = nullptr;

std::string lowerCase(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char* kindPrefix(Kind kind) { return kPrefixes[static_cast<size_t>(kind)]; }

Machine& machine() {
  if (gMachine == nullptr) {
    // Never destroyed: programs may release objects from their own static
    // destructors after winsim's would have run.
    gMachine = new Machine();
    // The pointer must be set before this call. The reset adds objects and restores the palette
    // through machine(), which would otherwise create another machine without end.
    resetMachine(*gMachine);
  }
  return *gMachine;
}

uint32_t handleValue(const void* handle) {
  // Keeps the low 32 bits. That loses nothing for handles made by toHandle, which come from 32-bit
  // values.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

void* toHandle(uint32_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

// Takes ownership of the object and returns its handle value. Callers that still need the object
// look it up by that value.
uint32_t addObject(std::unique_ptr<Object> object) {
  Machine& m = machine();
  uint32_t value;
  do {
    // Serial 0 gives 0x10000 and serial 1 gives 0x10004. The mask keeps the serial to 30 bits so
    // that times four still fits, but adding the base can wrap: serial 0x3FFFC000 gives 0. The
    // loop skips such low values as well as live and retired handles.
    value = kHandleBase + m.nextSerial * 4u;
    m.nextSerial = (m.nextSerial + 1u) & 0x3FFFFFFFu;
  } while (value < kHandleBase || m.objects.count(value) != 0 || m.retired.count(value) != 0);
  // Ordinals count per kind from 1 and exist for the log, where they are easier to follow than
  // handle values.
  if (!object->stock) object->ordinal = ++m.ordinals[static_cast<size_t>(object->kind)];
  m.objects.emplace(value, std::move(object));
  return value;
}

void removeObject(uint32_t handle) {
  Machine& m = machine();
  auto it = m.objects.find(handle);
  if (it == m.objects.end()) return;
  // Kind in the top byte, ordinal in the lower 24 bits: 0x02000003 is later named PAL3. Must be
  // recorded before the erase, which destroys the object.
  m.retired[handle] = (static_cast<uint32_t>(it->second->kind) << 24) | it->second->ordinal;
  m.objects.erase(it);
}

Object* findObject(uint32_t handle) {
  Machine& m = machine();
  auto it = m.objects.find(handle);
  return it == m.objects.end() ? nullptr : it->second.get();
}

void handleName(const void* handle, char* out, size_t size) {
  uint32_t value = handleValue(handle);
  if (value == 0) {
    std::snprintf(out, size, "NULL");
    return;
  }
  Machine& m = machine();
  // Live objects are looked up before retired ones. A handle in neither table is printed as its
  // value, so a bad handle can still be recognised in the log.
  if (const Object* object = findObject(value)) {
    std::snprintf(out, size, "%s%u", kindPrefix(object->kind),
                  static_cast<unsigned>(object->ordinal));
    return;
  }
  auto retired = m.retired.find(value);
  if (retired != m.retired.end()) {
    std::snprintf(out, size, "%s%u", kindPrefix(static_cast<Kind>(retired->second >> 24)),
                  static_cast<unsigned>(retired->second & 0xFFFFFFu));
    return;
  }
  std::snprintf(out, size, "0x%08X", static_cast<unsigned>(value));
}

void setLastError(DWORD code) { machine().lastError = code; }

bool takeFault(const char* function) {
  Machine& m = machine();
  // A shortcut for the usual case, which works because emptied lists are erased at the end of this
  // function.
  if (m.faults.empty()) return false;
  auto it = m.faults.find(function);
  if (it == m.faults.end()) return false;
  bool fire = false;
  std::vector<Fault>& pending = it->second;
  // The loop goes on after a fault fires, because every pending count must see this call. With
  // counts 1 and 3 waiting, the first call fires and leaves 2, the second leaves 1 and the third
  // fires. Two equal counts fire together as one failure.
  for (size_t i = 0; i < pending.size();) {
    if (--pending[i].remaining == 0) {
      fire = true;
      pending.erase(pending.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (pending.empty()) m.faults.erase(it);
  return fire;
}

void resetSystemPalette() {
  Machine& m = machine();
  // Slots 10 to 245 become black until a palette is realised.
  for (auto& entry : m.systemPalette) entry = PALETTEENTRY{0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    m.systemPalette[static_cast<size_t>(i)] = kStaticColours[i];
    m.systemPalette[static_cast<size_t>(246 + i)] = kStaticColours[10 + i];
  }
  markDisplayChanged();
}

void markDisplayChanged() { ++machine().displayGeneration; }

// Resolves the handle anew at each call. A null DC, or one whose palette no longer exists, gets
// the stock palette, so callers such as RealizePalette need no case of their own for a deleted
// palette.
const Palette* selectedPalette(const Dc* dc) {
  Machine& m = machine();
  const Palette* palette = dc != nullptr ? findValue<Palette>(dc->palette, Kind::Palette) : nullptr;
  return palette != nullptr ? palette : findValue<Palette>(m.stockPalette, Kind::Palette);
}

Bitmap* selectedBitmap(const Dc* dc) {
  // Window and screen DCs draw on a surface and have no bitmap to return.
  if (dc == nullptr || dc->type != DcType::Memory) return nullptr;
  return findValue<Bitmap>(dc->bitmap, Kind::Bitmap);
}

}  // namespace winsim

using winsim::machine;

extern "C" {

// Every handle a program still holds becomes invalid, apart from those of stock objects, and all
// settings made through the functions below return to their defaults.
WINSIM_API void winsimReset(void) { winsim::resetMachine(machine()); }

WINSIM_API void winsimSetVersion(DWORD getVersionResult) { machine().version = getVersionResult; }

WINSIM_API void winsimSetDisplay(int bitsPerPixel, int paletteDevice) {
  // An unknown depth leaves the whole display setting alone, the palette flag included. The two
  // are otherwise independent, and the system palette keeps its colours across the change.
  if (bitsPerPixel != 8 && bitsPerPixel != 15 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
      bitsPerPixel != 32) {
    return;
  }
  machine().displayBits = bitsPerPixel;
  machine().paletteDevice = paletteDevice != 0;
  winsim::markDisplayChanged();
}

WINSIM_API void winsimSetLibraryPresent(const char* name, int present) {
  if (name == nullptr) return;
  // Compared with the name LoadLibraryA arrives at, which is lower case and has its extension. No
  // ".dll" is added here, so "foo" would not match a load of "foo".
  std::string key = winsim::lowerCase(name);
  winsim::Machine& m = machine();
  // A name is moved between the two sets and is never in both. Marking an unknown name present
  // makes it loadable as a Plain library.
  if (present != 0) {
    m.absentLibraries.erase(key);
    m.presentExtras.insert(key);
  } else {
    m.absentLibraries.insert(key);
    m.presentExtras.erase(key);
  }
}

WINSIM_API void winsimHideExport(const char* library, const char* name) {
  if (library == nullptr || name == nullptr) return;
  // Only the library part is lowered, since function names are compared with their case:
  // "WING32.DLL" and "WinGBitBlt" become "wing32.dll!WinGBitBlt".
  machine().hiddenExports.insert(winsim::lowerCase(library) + "!" + name);
}

WINSIM_API void winsimSetWinGOrientation(int biHeightSign) {
  // Only the sign counts; zero is taken as positive.
  machine().wingOrientation = biHeightSign < 0 ? -1 : 1;
}

WINSIM_API void winsimMisreportBitmap(int width, int height, int planes, int bitsPerPixel) {
  winsim::Machine& m = machine();
  // Stays in force until the next reset, while a further call replaces the values.
  m.bitmapMisreport = true;
  m.misreportWidth = width;
  m.misreportHeight = height;
  m.misreportPlanes = static_cast<WORD>(planes);
  m.misreportBitsPixel = static_cast<WORD>(bitsPerPixel);
}

WINSIM_API void winsimFailCall(const char* function, int nth) {
  if (function == nullptr) return;
  winsim::Machine& m = machine();
  if (nth <= 0) {
    m.faults.erase(function);
    return;
  }
  // Counts from the next call of that function on, so 1 fails the very next one. Faults add up:
  // calling this with 1 and then 2 fails two calls in a row. Zero or less drops those still
  // waiting.
  m.faults[function].push_back(winsim::Fault{nth});
}

WINSIM_API int winsimLiveObjects(const char* kind) {
  using winsim::Kind;
  winsim::Machine& m = machine();
  int counts[static_cast<size_t>(Kind::Count)] = {};
  for (const auto& entry : m.objects) {
    const winsim::Object* object = entry.second.get();
    if (object->stock) continue;
    int n = 1;
    if (object->kind == Kind::Library) {
      // A library counts once per reference, so one loaded twice and freed once is still reported
      // as 1.
      n = static_cast<int>(static_cast<const winsim::Library*>(object)->references);
    }
    counts[static_cast<size_t>(object->kind)] += n;
  }
  auto count = [&](Kind k) { return counts[static_cast<size_t>(k)]; };
  // The total leaves out windows, which can only be asked for by name. An unknown kind gives -1,
  // apart from any real count.
  if (kind == nullptr) {
    return count(Kind::Dc) + count(Kind::Bitmap) + count(Kind::Palette) + count(Kind::Library) +
           count(Kind::Brush);
  }
  if (std::strcmp(kind, "dc") == 0) return count(Kind::Dc);
  if (std::strcmp(kind, "bitmap") == 0) return count(Kind::Bitmap);
  if (std::strcmp(kind, "palette") == 0) return count(Kind::Palette);
  if (std::strcmp(kind, "library") == 0) return count(Kind::Library);
  if (std::strcmp(kind, "brush") == 0) return count(Kind::Brush);
  if (std::strcmp(kind, "window") == 0) return count(Kind::Window);
  return -1;
}
}
