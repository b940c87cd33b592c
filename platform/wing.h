// The published interface of Microsoft WinG ("wing32.dll"), as the driver
// binds it at run time: the ten exported names and their signatures.
#ifndef ZADI_PLATFORM_WING_H
#define ZADI_PLATFORM_WING_H

#include "platform/win32_api.h"

typedef HDC(WINAPI* WinGCreateDCFn)(void);
typedef BOOL(WINAPI* WinGRecommendDIBFormatFn)(BITMAPINFO* format);
typedef HBITMAP(WINAPI* WinGCreateBitmapFn)(HDC dc, const BITMAPINFO* header, void** bits);
typedef void*(WINAPI* WinGGetDIBPointerFn)(HBITMAP bitmap, BITMAPINFO* header);
typedef UINT(WINAPI* WinGGetDIBColorTableFn)(HDC dc, UINT start, UINT count, RGBQUAD* colours);
typedef UINT(WINAPI* WinGSetDIBColorTableFn)(HDC dc, UINT start, UINT count,
                                             const RGBQUAD* colours);
typedef HPALETTE(WINAPI* WinGCreateHalftonePaletteFn)(void);
typedef HANDLE(WINAPI* WinGCreateHalftoneBrushFn)(HDC context, COLORREF colour, int ditherType);
typedef BOOL(WINAPI* WinGBitBltFn)(HDC dest, int x, int y, int width, int height, HDC source,
                                   int sourceX, int sourceY);
typedef BOOL(WINAPI* WinGStretchBltFn)(HDC dest, int x, int y, int width, int height, HDC source,
                                       int sourceX, int sourceY, int sourceWidth, int sourceHeight);

// The ten names, in the order a binder takes them and WinGEntryPoints holds
// them.
inline constexpr const char* kWinGExportNames[10] = {
    "WinGCreateDC",
    "WinGRecommendDIBFormat",
    "WinGCreateBitmap",
    "WinGGetDIBPointer",
    "WinGGetDIBColorTable",
    "WinGSetDIBColorTable",
    "WinGCreateHalftonePalette",
    "WinGCreateHalftoneBrush",
    "WinGBitBlt",
    "WinGStretchBlt",
};

// The ten entry points, bound.
struct WinGEntryPoints {
  WinGCreateDCFn createDC;
  WinGRecommendDIBFormatFn recommendDIBFormat;
  WinGCreateBitmapFn createBitmap;
  WinGGetDIBPointerFn getDIBPointer;
  WinGGetDIBColorTableFn getDIBColorTable;
  WinGSetDIBColorTableFn setDIBColorTable;
  WinGCreateHalftonePaletteFn createHalftonePalette;
  WinGCreateHalftoneBrushFn createHalftoneBrush;
  WinGBitBltFn bitBlt;
  WinGStretchBltFn stretchBlt;
};

#endif
