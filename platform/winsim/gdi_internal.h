// Operations shared between the GDI32 sources and WinG. Those without a Call
// do no logging and set *error when they fail; those with one are the bodies
// a GDI function shares with its WinG twin once each has logged its
// parameters under its own names: they report a planted fault or the work's
// last error and finish the call with the result.
#ifndef ZADI_PLATFORM_WINSIM_GDI_INTERNAL_H
#define ZADI_PLATFORM_WINSIM_GDI_INTERNAL_H

#include "platform/win32.h"
#include "platform/winsim/call_log.h"
#include "platform/winsim/machine.h"

namespace winsim {

// The true-colour surface behind a window or screen DC; null for memory DCs
// and for DCs of destroyed windows.
Surface* dcSurface(const Dc* dc);

HBITMAP createDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD* error);
// Reads (get) or writes (set) the colour table of the DIB section selected
// in dc; returns the number of entries done.
UINT dibColourTable(HDC dc, UINT start, UINT count, RGBQUAD* get, const RGBQUAD* set, DWORD* error);
HPALETTE createPaletteFrom(const PALETTEENTRY* entries, uint32_t count, DWORD* error);

// SetDIBColorTable and WinGSetDIBColorTable.
UINT loggedSetDibColourTable(Call& call, HDC dc, UINT start, UINT count, const RGBQUAD* colours);

// Copies of a rectangle from the bitmap of a memory DC (SRCCOPY), stretched
// to the destination size with the nearest source pixel. BitBlt and
// WinGBitBlt: the same size at both ends, nothing drawn for a negative size.
BOOL loggedBlit(Call& call, HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY);
// StretchBlt and WinGStretchBlt.
BOOL loggedStretchBlit(Call& call, HDC dest, int x, int y, int width, int height, HDC source,
                       int sourceX, int sourceY, int sourceWidth, int sourceHeight);

}  // namespace winsim

#endif
