// Display detection: the version class, the open options and the choice of
// display depth, output mode and raster depth.
#ifndef ZADI_DRIVER_DISPLAY_H
#define ZADI_DRIVER_DISPLAY_H

#include <cstdint>

#include "driver/records.h"
#include "platform/win32_api.h"

// 0 unsupported, 1 Windows NT, 2 Windows 95, 3 Win32s, from GetVersion.
int32_t versionClassOf(DWORD version);

// Applies the options in array order and marks each accepted one (bit 31).
void processOpenOptions(int32_t optionCount, OpenOption* options);

// 15 or 16 for a 16-bit screen DC; every error answers 16.
int32_t depth15or16(HDC screen);

// Sets displayDepth (asking the display only when no depth was requested)
// and paletteDevice, then chooses the output mode. 0 when the screen DC
// cannot be had.
int32_t decideDepthAndMode();

// outputMode and rasterDepth from the decided display, binding WinG when it
// is wanted (and always under Win32s).
void chooseOutputMode();

#endif
