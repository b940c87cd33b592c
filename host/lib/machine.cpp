/*
 * Applies a Machine description to the Windows simulator, resetting it first so that the display,
 * version and library settings that follow are not wiped.
 */
#include "host/lib/machine.h"

#include "platform/winsim.h"

namespace zhost {

namespace {
// GetVersion answers: NT 4.0, Windows 95 (4.0 with bit 31), Win32s 3.10.
constexpr DWORD kVersionNt4 = 0x05650004;
// The low byte is the major version, 4.
constexpr DWORD kVersion95 = 0xC0000004;
// Low byte 3, next byte 0x0A: 3.10.
constexpr DWORD kVersionWin32s = 0x80000A03;
}  // namespace

void setUpMachine(const Machine& machine) {
  winsimReset();
  winsimSetDisplay(machine.displayBits, machine.paletteDisplay ? 1 : 0);
  switch (machine.version) {
    case WindowsVersion::NT:
      winsimSetVersion(kVersionNt4);
      break;
    case WindowsVersion::Windows95:
      winsimSetVersion(kVersion95);
      break;
    case WindowsVersion::Win32s:
      winsimSetVersion(kVersionWin32s);
      break;
  }
  winsimSetLibraryPresent("wing32.dll", machine.winG ? 1 : 0);
}

}  // namespace zhost
