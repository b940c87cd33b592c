// The simulated Windows machine the driver runs on: display, Windows
// version and whether WinG is installed. Set before a device is opened.
#ifndef ZADI_HOST_LIB_MACHINE_H
#define ZADI_HOST_LIB_MACHINE_H

namespace zhost {

enum class WindowsVersion { NT, Windows95, Win32s };

struct Machine {
  int displayBits = 8;         // 8, 15, 16, 24 or 32
  bool paletteDisplay = true;  // a palette device (meaningful at 8 bits)
  WindowsVersion version = WindowsVersion::NT;
  bool winG = true;  // wing32.dll installed
};

// Resets the simulated machine and sets it up as described.
void setUpMachine(const Machine& machine);

}  // namespace zhost

#endif
