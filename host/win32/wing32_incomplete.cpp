// A stand-in wing32.dll with nine of WinG's ten entry points: it lacks
// WinGCreateHalftoneBrush, so the driver must refuse to bind it and let it
// go again. The entries are never reached; each answers failure.
#include "platform/win32_api.h"

#define WING_ENTRY extern "C" __declspec(dllexport)

WING_ENTRY HDC WINAPI WinGCreateDC(void) { return nullptr; }
WING_ENTRY BOOL WINAPI WinGRecommendDIBFormat(BITMAPINFO*) { return FALSE; }
WING_ENTRY HBITMAP WINAPI WinGCreateBitmap(HDC, const BITMAPINFO*, void**) { return nullptr; }
WING_ENTRY void* WINAPI WinGGetDIBPointer(HBITMAP, BITMAPINFO*) { return nullptr; }
WING_ENTRY UINT WINAPI WinGGetDIBColorTable(HDC, UINT, UINT, RGBQUAD*) { return 0; }
WING_ENTRY UINT WINAPI WinGSetDIBColorTable(HDC, UINT, UINT, const RGBQUAD*) { return 0; }
WING_ENTRY HPALETTE WINAPI WinGCreateHalftonePalette(void) { return nullptr; }
WING_ENTRY BOOL WINAPI WinGBitBlt(HDC, int, int, int, int, HDC, int, int) { return FALSE; }
WING_ENTRY BOOL WINAPI WinGStretchBlt(HDC, int, int, int, int, HDC, int, int, int, int) {
  return FALSE;
}
