// Our "wing32.dll": the ten WinG entry points under their published names,
// handed on to the simulated machine that owns the DCs and bitmaps.
#include "platform/wing.h"
#include "platform/winsim/wing_hooks.h"

// C linkage keeps the names free of C++ mangling, and default visibility leaves them in the export
// table, so a lookup by published name can find them.
#define WING_EXPORT extern "C" __attribute__((visibility("default")))

// Like the other entry points, it asks winsimInternalWinG() for the hooks on each call and keeps
// no state here, so DCs and bitmaps belong to one machine whichever library a call comes through.
WING_EXPORT HDC WINAPI WinGCreateDC(void) { return winsimInternalWinG()->createDC(); }

WING_EXPORT BOOL WINAPI WinGRecommendDIBFormat(BITMAPINFO* format) {
  return winsimInternalWinG()->recommendDIBFormat(format);
}

// Passes bits on unchanged, null included; the hook alone decides what is stored through it.
WING_EXPORT HBITMAP WINAPI WinGCreateBitmap(HDC dc, const BITMAPINFO* header, void** bits) {
  return winsimInternalWinG()->createBitmap(dc, header, bits);
}

WING_EXPORT void* WINAPI WinGGetDIBPointer(HBITMAP bitmap, BITMAPINFO* header) {
  return winsimInternalWinG()->getDIBPointer(bitmap, header);
}

WING_EXPORT UINT WINAPI WinGGetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colours) {
  return winsimInternalWinG()->getDIBColorTable(dc, start, count, colours);
}

// The count returned is the hook's own, with no clamping of start or count here.
WING_EXPORT UINT WINAPI WinGSetDIBColorTable(HDC dc, UINT start, UINT count,
                                             const RGBQUAD* colours) {
  return winsimInternalWinG()->setDIBColorTable(dc, start, count, colours);
}

WING_EXPORT HPALETTE WINAPI WinGCreateHalftonePalette(void) {
  return winsimInternalWinG()->createHalftonePalette();
}

WING_EXPORT HANDLE WINAPI WinGCreateHalftoneBrush(HDC context, COLORREF colour, int ditherType) {
  return winsimInternalWinG()->createHalftoneBrush(context, colour, ditherType);
}

WING_EXPORT BOOL WINAPI WinGBitBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                   int sourceX, int sourceY) {
  return winsimInternalWinG()->bitBlt(dest, x, y, width, height, source, sourceX, sourceY);
}

// Both rectangles go through as given, with no clipping or sign handling before the hook.
WING_EXPORT BOOL WINAPI WinGStretchBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                       int sourceX, int sourceY, int sourceWidth,
                                       int sourceHeight) {
  return winsimInternalWinG()->stretchBlt(dest, x, y, width, height, source, sourceX, sourceY,
                                          sourceWidth, sourceHeight);
}
