#include "driver/wing_binding.h"

#include "driver/state.h"
#include "platform/win32_api.h"
#include "platform/wing.h"

namespace {

const char kWinGFileName[] = "\\wing32.dll";

// The full path of wing32.dll in the system directory, so that a library of
// that name planted in the current directory is never the one loaded.
bool systemLibraryPath(char (&path)[MAX_PATH]) {
  constexpr UINT nameLength = sizeof(kWinGFileName) - 1;
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  // 0 is failure; a larger result is either a directory too long to take
  // the file name or the buffer size the directory would have needed.
  if (length == 0 || length >= MAX_PATH - nameLength) return false;
  for (UINT i = 0; i <= nameLength; ++i) path[length + i] = kWinGFileName[i];
  return true;
}

// GetProcAddress gives a generic pointer; the entry is called only through
// the type of its published signature.
template <typename Fn>
void storeEntry(Fn& slot, FARPROC address) {
  using Generic = void (*)(void);
  slot = reinterpret_cast<Fn>(reinterpret_cast<Generic>(address));
}

}  // namespace

int32_t bindWinG() {
  char path[MAX_PATH];
  if (!systemLibraryPath(path)) return 0;

  const UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryA(path);
  SetErrorMode(previousMode);
  // Old loaders answer small error numbers instead of a null handle.
  if (reinterpret_cast<uintptr_t>(library) < 32) return 0;

  FARPROC found[10];
  for (int i = 0; i < 10; ++i) {
    found[i] = GetProcAddress(library, kWinGExportNames[i]);
    if (!found[i]) {
      FreeLibrary(library);
      return 0;
    }
  }

  // Each bind loads again; keep one reference only, the latest.
  DriverState& s = driverState;
  if (s.WinGLibrary) FreeLibrary(s.WinGLibrary);
  s.WinGLibrary = library;
  storeEntry(s.wing.createDC, found[0]);
  storeEntry(s.wing.recommendDIBFormat, found[1]);
  storeEntry(s.wing.createBitmap, found[2]);
  storeEntry(s.wing.getDIBPointer, found[3]);
  storeEntry(s.wing.getDIBColorTable, found[4]);
  storeEntry(s.wing.setDIBColorTable, found[5]);
  storeEntry(s.wing.createHalftonePalette, found[6]);
  storeEntry(s.wing.createHalftoneBrush, found[7]);
  storeEntry(s.wing.bitBlt, found[8]);
  storeEntry(s.wing.stretchBlt, found[9]);
  return 1;
}

void unbindWinG() {
  DriverState& s = driverState;
  if (!s.WinGLibrary) return;
  FreeLibrary(s.WinGLibrary);
  s.WinGLibrary = nullptr;
  s.winGBoundByOpen = 0;
}
