// Control interface of the simulated Win32 machine, for tests and our host
// programs. The driver never includes this header.
#ifndef ZADI_PLATFORM_WINSIM_H
#define ZADI_PLATFORM_WINSIM_H

#include <stdint.h>

#include "platform/win32.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZADI_BUILDING_WINSIM)
#define WINSIM_API __attribute__((visibility("default")))
#else
#define WINSIM_API
#endif

/* Defaults back, log emptied, faults cleared. */
WINSIM_API void winsimReset(void);
WINSIM_API void winsimSetVersion(DWORD getVersionResult);
WINSIM_API void winsimSetDisplay(int bitsPerPixel, int paletteDevice);
/* "wing32.dll" is present by default. */
WINSIM_API void winsimSetLibraryPresent(const char* name, int present);
/* GetProcAddress of that name then fails. */
WINSIM_API void winsimHideExport(const char* library, const char* name);
/* -1 or 1: the sign of biHeight that WinGRecommendDIBFormat suggests. */
WINSIM_API void winsimSetWinGOrientation(int biHeightSign);
/* The next GetObjectA of a bitmap answers these for bmWidth, bmHeight,
   bmPlanes and bmBitsPixel, as a faulty display driver might; the bitmap
   itself is unchanged. */
WINSIM_API void winsimMisreportBitmap(int width, int height, int planes, int bitsPerPixel);
/* The nth next call of that function fails (1 = the next call). */
WINSIM_API void winsimFailCall(const char* function, int nth);
/* "dc", "bitmap", "palette", "library"; NULL = all. */
WINSIM_API int winsimLiveObjects(const char* kind);
/* Lines joined by '\n'. */
WINSIM_API const char* winsimCallLog(void);
WINSIM_API void winsimClearCallLog(void);
WINSIM_API HWND winsimCreateWindow(int width, int height);
WINSIM_API void winsimDestroyWindow(HWND window);
/* 0x00RRGGBB */
WINSIM_API DWORD winsimWindowPixel(HWND window, int x, int y);
/* The window's whole surface, 0x00RRGGBB, top row first, width pixels a row;
   valid until the window is destroyed. NULL for a bad handle (or NULL). */
WINSIM_API const uint32_t* winsimWindowPixels(HWND window, int* width, int* height);
/* 1 written, 0 failed. */
WINSIM_API int winsimSaveWindow(HWND window, const char* pngPath);

#ifdef __cplusplus
}
#endif

#endif
