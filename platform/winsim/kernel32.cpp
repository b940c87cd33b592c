// KERNEL32: GetVersion, the library loader (LoadLibraryA, GetProcAddress,
// FreeLibrary), SetErrorMode, the last error and GetSystemDirectoryA.
#include <dlfcn.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/wing.h"
#include "platform/winsim.h"
#include "platform/winsim/call_log.h"
#include "platform/winsim/machine.h"

namespace winsim {

namespace {

// Serves both as the answer of GetSystemDirectoryA and as the only directory prefix
// systemLibraryName accepts, so a path built from the one loads through the other.
constexpr const char kSystemDirectory[] = "C:\\WINDOWS\\SYSTEM32";
// Lower case, because names pass through systemLibraryName before they are compared with it.
constexpr const char kWinGName[] = "wing32.dll";

// One function that GetProcAddress can hand out. The library is in lower case to match
// Library::name, while the function name keeps its exact case.
struct SystemExport {
  const char* library;
  const char* name;
  FARPROC address;
};

// Through void (*)(void), which converts to and from any function type.
using AnyFunction = void (*)(void);
template <class F>
FARPROC proc(F function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<AnyFunction>(function));
}

// The addresses are those of the simulated functions, so a call through a pointer from
// GetProcAddress is logged and can be failed just like a direct one. A function without a row here
// cannot be found by name in a system library.
const SystemExport kSystemExports[] = {
    {"kernel32.dll", "GetVersion", proc(&GetVersion)},
    {"kernel32.dll", "LoadLibraryA", proc(&LoadLibraryA)},
    {"kernel32.dll", "GetProcAddress", proc(&GetProcAddress)},
    {"kernel32.dll", "FreeLibrary", proc(&FreeLibrary)},
    {"kernel32.dll", "SetErrorMode", proc(&SetErrorMode)},
    {"kernel32.dll", "GetLastError", proc(&GetLastError)},
    {"kernel32.dll", "SetLastError", proc(&SetLastError)},
    {"kernel32.dll", "GetSystemDirectoryA", proc(&GetSystemDirectoryA)},
    {"user32.dll", "GetDC", proc(&GetDC)},
    {"user32.dll", "ReleaseDC", proc(&ReleaseDC)},
    {"gdi32.dll", "GetDeviceCaps", proc(&GetDeviceCaps)},
    {"gdi32.dll", "CreateCompatibleDC", proc(&CreateCompatibleDC)},
    {"gdi32.dll", "DeleteDC", proc(&DeleteDC)},
    {"gdi32.dll", "CreateBitmap", proc(&CreateBitmap)},
    {"gdi32.dll", "CreateDIBSection", proc(&CreateDIBSection)},
    {"gdi32.dll", "SelectObject", proc(&SelectObject)},
    {"gdi32.dll", "DeleteObject", proc(&DeleteObject)},
    {"gdi32.dll", "GetStockObject", proc(&GetStockObject)},
    {"gdi32.dll", "GetObjectA", proc(&GetObjectA)},
    {"gdi32.dll", "GetBitmapBits", proc(&GetBitmapBits)},
    {"gdi32.dll", "SetPixel", proc(&SetPixel)},
    {"gdi32.dll", "GetDIBits", proc(&GetDIBits)},
    {"gdi32.dll", "SetDIBColorTable", proc(&SetDIBColorTable)},
    {"gdi32.dll", "CreatePalette", proc(&CreatePalette)},
    {"gdi32.dll", "SelectPalette", proc(&SelectPalette)},
    {"gdi32.dll", "RealizePalette", proc(&RealizePalette)},
    {"gdi32.dll", "GetPaletteEntries", proc(&GetPaletteEntries)},
    {"gdi32.dll", "SetPaletteEntries", proc(&SetPaletteEntries)},
    {"gdi32.dll", "GetSystemPaletteEntries", proc(&GetSystemPaletteEntries)},
    {"gdi32.dll", "BitBlt", proc(&BitBlt)},
    {"gdi32.dll", "StretchBlt", proc(&StretchBlt)},
    {"gdi32.dll", "SetDIBitsToDevice", proc(&SetDIBitsToDevice)},
    {"gdi32.dll", "StretchDIBits", proc(&StretchDIBits)},
    {"gdi32.dll", "GdiFlush", proc(&GdiFlush)},
};

// Must agree with the library column of kSystemExports: a library of another name is loaded as
// Plain, and lookupExport does not consult the table for it.
bool isSystemLibrary(const std::string& name) {
  return name == "kernel32.dll" || name == "user32.dll" || name == "gdi32.dll";
}

std::string lower(const std::string& text) {
  std::string out = text;
  // The cast to unsigned char matters, since std::tolower is undefined for negative values other
  // than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The library a LoadLibraryA argument names in the system directory, or ""
// when it names another directory. A name without an extension gets ".dll";
// a trailing dot means none.
std::string systemLibraryName(const char* fileName) {
  std::string name = lower(fileName);
  // Only the last backslash splits directory from file, and the directory must match as a whole,
  // in any case. "C:\Windows\System32\WinG32" becomes "wing32.dll", while "D:\GAMES\WING32.DLL"
  // gives "".
  size_t slash = name.find_last_of('\\');
  if (slash != std::string::npos) {
    if (name.substr(0, slash) != lower(kSystemDirectory)) return "";
    name = name.substr(slash + 1);
  }
  // What is left must be a bare file name. Forward slashes and drive letters are refused rather
  // than read as directories.
  if (name.empty() || name.find_first_of("/:") != std::string::npos) return "";
  // "wing32." becomes "wing32", "wing32" becomes "wing32.dll", and a name with a dot inside stays
  // as it is. A lone "." ends up empty, which LoadLibraryA treats as not found.
  if (name.back() == '.') {
    name.pop_back();
  } else if (name.find('.') == std::string::npos) {
    name += ".dll";
  }
  return name;
}

bool libraryPresent(const Machine& m, const std::string& name) {
  // Absence is tested first, so winsimSetLibraryPresent can take away WinG or a system library
  // that would otherwise be there.
  if (m.absentLibraries.count(name) != 0) return false;
  return name == kWinGName || isSystemLibrary(name) || m.presentExtras.count(name) != 0;
}

// Our WinG lives next to libwinsim.so.
void* openWinG() {
  Dl_info info;
  // The address of winsimReset serves to ask the loader which file this code was loaded from.
  if (dladdr(reinterpret_cast<void*>(&winsimReset), &info) == 0 || info.dli_fname == nullptr) {
    return nullptr;
  }
  std::string path = info.dli_fname;
  size_t slash = path.find_last_of('/');
  // A path without a slash is taken relative to the current directory.
  path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/libwing32.so";
  // RTLD_NOW makes an unresolved symbol fail here, where LoadLibraryA can report it, and not at a
  // later call. RTLD_LOCAL keeps the library's symbols out of later symbol resolution, so they are
  // reached through dlsym.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Expects a name already normalised by systemLibraryName. The pointer returned still belongs to
// the object table and dies with removeObject or a reset.
Library* findLoaded(const std::string& name) {
  for (auto& entry : machine().objects) {
    if (entry.second->kind != Kind::Library) continue;
    Library* library = static_cast<Library*>(entry.second.get());
    if (library->name == name) return library;
  }
  return nullptr;
}

FARPROC lookupExport(const Library& library, const char* name) {
  // The list is checked before dlsym, which would also find symbols that are not part of WinG,
  // such as those of libraries it depends on.
  if (library.type == LibraryType::WinG) {
    for (const char* exported : kWinGExportNames) {
      if (std::strcmp(exported, name) == 0)
        return reinterpret_cast<FARPROC>(dlsym(library.dl, name));
    }
    return nullptr;
  }
  if (library.type == LibraryType::System) {
    for (const SystemExport& e : kSystemExports) {
      // Library and name must both match: GetDC is found in user32.dll but not in gdi32.dll.
      if (library.name == e.library && std::strcmp(e.name, name) == 0) return e.address;
    }
  }
  return nullptr;
}

}  // namespace

// Releases what the library holds but leaves the object in the table. Callers erase it afterwards:
// FreeLibrary through removeObject, resetMachine in its own loop. Clearing dl keeps a second call
// from closing it twice.
void freeLibraryObject(Library* library) {
  if (library->dl != nullptr) dlclose(library->dl);
  library->dl = nullptr;
  library->references = 0;
}

}  // namespace winsim

using namespace winsim;

WIN32_IMPORT DWORD WINAPI GetVersion(void) {
  Call call("GetVersion", ERROR_INVALID_PARAMETER);
  if (call.failsByFault()) return call.returnHex(0);
  return call.returnHex(machine().version);
}

WIN32_IMPORT HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  Call call("LoadLibraryA", ERROR_MOD_NOT_FOUND);
  call.string("lpLibFileName", fileName);
  if (call.failsByFault()) return static_cast<HMODULE>(call.returnHandle(nullptr));
  if (call.refuses(fileName == nullptr, ERROR_INVALID_PARAMETER))
    return static_cast<HMODULE>(call.returnHandle(nullptr));
  Machine& m = machine();
  // Only the system directory is searched, never the current directory.
  std::string name = systemLibraryName(fileName);
  if (call.refuses(name.empty() || !libraryPresent(m, name), ERROR_MOD_NOT_FOUND))
    return static_cast<HMODULE>(call.returnHandle(nullptr));
  // There is one object per library name, so loading it again only adds a reference and yields the
  // same handle.
  Library* loaded = findLoaded(name);
  if (loaded != nullptr) {
    ++loaded->references;
    void* handle = nullptr;
    // Objects do not know their own handle, so the table is searched for the entry that owns this
    // one.
    for (auto& entry : m.objects) {
      if (entry.second.get() == loaded) handle = toHandle(entry.first);
    }
    return static_cast<HMODULE>(call.returnHandle(handle));
  }
  auto library = std::make_unique<Library>();
  library->name = name;
  library->references = 1;
  if (name == kWinGName) {
    library->type = LibraryType::WinG;
    library->dl = openWinG();
    // The object is not in the table yet. On failure the unique_ptr frees it and no handle is used
    // up.
    if (call.refuses(library->dl == nullptr, ERROR_MOD_NOT_FOUND))
      return static_cast<HMODULE>(call.returnHandle(nullptr));
  } else {
    // Plain is a library made present by winsimSetLibraryPresent. It loads and has a handle, but
    // lookupExport finds nothing in it.
    library->type = isSystemLibrary(name) ? LibraryType::System : LibraryType::Plain;
  }
  return static_cast<HMODULE>(call.returnHandle(toHandle(addObject(std::move(library)))));
}

WIN32_IMPORT FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  Call call("GetProcAddress", ERROR_PROC_NOT_FOUND);
  call.handle("hModule", module);
  // A value below 0x10000 is an export ordinal, not a string.
  bool ordinal = reinterpret_cast<uintptr_t>(procName) < 0x10000u;
  if (ordinal) {
    call.integer("lpProcName", static_cast<long long>(reinterpret_cast<uintptr_t>(procName)));
  } else {
    call.string("lpProcName", procName);
  }
  // The detour through const_cast and reinterpret_cast is there because returnPointer deals in
  // const void*, which does not convert to a function pointer by itself.
  if (call.failsByFault())
    return reinterpret_cast<FARPROC>(const_cast<void*>(call.returnPointer(nullptr)));
  const Library* library = find<Library>(module, Kind::Library);
  if (call.refuses(library == nullptr, ERROR_INVALID_HANDLE))
    return reinterpret_cast<FARPROC>(const_cast<void*>(call.returnPointer(nullptr)));
  FARPROC address = nullptr;
  // The ordinal test must come first, since procName cannot be read as a string then. Every
  // ordinal ends as not found, and so does a null name, whose value is 0. Hidden exports are keyed
  // as "library!function", for example "gdi32.dll!BitBlt".
  if (!ordinal && machine().hiddenExports.count(library->name + "!" + procName) == 0) {
    address = lookupExport(*library, procName);
  }
  if (address == nullptr) call.error(ERROR_PROC_NOT_FOUND);
  call.returnPointer(reinterpret_cast<const void*>(address));
  return address;
}

WIN32_IMPORT BOOL WINAPI FreeLibrary(HMODULE module) {
  Call call("FreeLibrary", ERROR_INVALID_HANDLE);
  call.handle("hLibModule", module);
  if (call.failsByFault()) return static_cast<BOOL>(call.returnInteger(FALSE));
  Library* library = find<Library>(module, Kind::Library);
  if (call.refuses(library == nullptr, ERROR_INVALID_HANDLE))
    return static_cast<BOOL>(call.returnInteger(FALSE));
  // Each successful LoadLibraryA needs its own FreeLibrary: after two loads the first call only
  // lowers the count to 1. The second closes the library and then retires the handle, in that
  // order, because removeObject destroys the object.
  if (--library->references == 0) {
    freeLibraryObject(library);
    removeObject(handleValue(module));
  }
  return static_cast<BOOL>(call.returnInteger(TRUE));
}

WIN32_IMPORT UINT WINAPI SetErrorMode(UINT mode) {
  Call call("SetErrorMode", ERROR_INVALID_PARAMETER);
  call.hex("uMode", mode);
  if (call.failsByFault()) return static_cast<UINT>(call.returnHex(0));
  Machine& m = machine();
  // The mode is only stored and given back to the next caller; the loader above does not consult
  // it.
  UINT previous = m.errorMode;
  m.errorMode = mode;
  return static_cast<UINT>(call.returnHex(previous));
}

WIN32_IMPORT DWORD WINAPI GetLastError(void) {
  Call call("GetLastError", ERROR_SUCCESS);
  if (call.failsByFault()) return static_cast<DWORD>(call.returnInteger(0));
  return static_cast<DWORD>(call.returnInteger(machine().lastError));
}

WIN32_IMPORT void WINAPI SetLastError(DWORD errorCode) {
  Call call("SetLastError", ERROR_SUCCESS);
  call.integer("dwErrCode", errorCode);
  if (call.faulted()) {
    // Nothing to report a failure with: the code is not stored.
    call.fail();
    call.returnVoid();
    return;
  }
  machine().lastError = errorCode;
  call.returnVoid();
}

WIN32_IMPORT UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
  Call call("GetSystemDirectoryA", ERROR_INVALID_PARAMETER);
  call.pointer("lpBuffer", buffer).integer("uSize", size);
  if (call.failsByFault()) return static_cast<UINT>(call.returnInteger(0));
  // The length is 19, so a size of 19 is too small and returns 20, while a size of 20 copies 20
  // bytes and returns 19.
  const UINT length = sizeof(kSystemDirectory) - 1;
  // Too small a buffer: the size needed, terminating null included, and the
  // buffer untouched. Otherwise the length copied, without the null.
  if (size <= length) return static_cast<UINT>(call.returnInteger(length + 1));
  // Tested after the size, so a null buffer with size 0 is a valid way to ask how much room is
  // needed.
  if (call.refuses(buffer == nullptr, ERROR_INVALID_PARAMETER))
    return static_cast<UINT>(call.returnInteger(0));
  std::memcpy(buffer, kSystemDirectory, length + 1);
  return static_cast<UINT>(call.returnInteger(length));
}
