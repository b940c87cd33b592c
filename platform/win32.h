// The subset of the Win32 API that the driver and our host programs use,
// with Win32's own names, types, structure layouts and calling convention.
// Written from the documented interface; on a real Windows build the system
// headers take its place, so nothing here may differ from what they declare.
#ifndef ZADI_PLATFORM_WIN32_H
#define ZADI_PLATFORM_WIN32_H

#include <stddef.h>

#if defined(__i386__)
// Under stdcall the called function pops its own arguments, so a function and each pointer type
// used to call it must both carry WINAPI. A mismatch on i386 leaves the stack pointer wrong after
// the call.
#define WINAPI __attribute__((stdcall))
#else
#define WINAPI
#endif

#if defined(__cplusplus)
#define WIN32_EXTERN_C extern "C"
#else
#define WIN32_EXTERN_C
#endif

#if defined(ZADI_BUILDING_WINSIM)
// Default visibility keeps these functions exported from a shared object even when the rest is
// compiled hidden, and C linkage leaves their names unmangled, so a lookup by plain name finds
// them.
#define WIN32_IMPORT WIN32_EXTERN_C __attribute__((visibility("default")))
#else
#define WIN32_IMPORT WIN32_EXTERN_C
#endif

/* Basic types. On i386 long is 32 bits, as on Win32. */
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Where long is 64 bits this type is too, so the structure sizes asserted below hold on i386 and
// not on a typical 64-bit Unix build.
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef long LONG;
typedef DWORD COLORREF;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* HANDLE;

/* Handles are distinct pointer types, as with STRICT. */
struct HDC__;
// The tag structures are declared and left incomplete, so a handle cannot be dereferenced, and
// passing an HDC where an HWND is expected does not compile.
struct HWND__;
struct HBITMAP__;
struct HPALETTE__;
struct HINSTANCE__;
typedef struct HDC__* HDC;
typedef struct HWND__* HWND;
typedef struct HBITMAP__* HBITMAP;
typedef struct HPALETTE__* HPALETTE;
// As a plain void pointer this accepts a bitmap or palette handle without a cast, but in C++ the
// way back needs one, for example on the result of SelectObject.
typedef void* HGDIOBJ;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
// The empty parameter list is a placeholder. Cast the pointer to the function's real signature,
// WINAPI included, before calling through it.
typedef int(WINAPI* FARPROC)(void);

#define TRUE 1
#define FALSE 0

/* GetDeviceCaps indices and bits. */
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define RC_PALETTE 0x0100

/* Bitmaps. */
#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
// The colour table then holds WORD indices into the DC's palette instead of RGBQUADs, so its
// entries are 2 bytes apart rather than 4.
#define DIB_PAL_COLORS 1

/* Palettes. */
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
#define DEFAULT_PALETTE 15

/* Raster operations and results. */
#define SRCCOPY 0x00CC0020UL
// RGB() leaves the top byte zero, so no colour built with it can equal this value.
#define CLR_INVALID 0xFFFFFFFFUL
#define GDI_ERROR 0xFFFFFFFFUL

/* KERNEL32. */
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOOPENFILEERRORBOX 0x8000
#define MAX_PATH 260

/* GetLastError codes. */
#define ERROR_SUCCESS 0L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. The BYTE casts discard higher
// bits, so a red of 256 becomes 0 instead of spilling into green.
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | (((WORD)((BYTE)(g))) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // The sign carries the row order: positive means the bottom row comes first in memory, negative
  // means the top row does. Take the magnitude before using it as a row count.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// Blue comes first here, while PALETTEENTRY starts with red. Both are 4 bytes, so a block copy
// between them would compile and swap red with blue; convert field by field.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // The single element stands for a table of variable length. A header with 256 colours needs 40 +
  // 256 * 4 = 1064 bytes, not sizeof(BITMAPINFO), which is 44.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // This array is also open-ended: a palette of 256 entries takes 4 + 256 * 4 = 1028 bytes, with
  // palNumEntries giving the real count.
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

#if defined(__cplusplus) && defined(__i386__)
// Nine 4-byte fields and two WORDs make 40. Callers put this size in biSize, so a changed field
// type must stop the build here.
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is 44 bytes");
static_assert(sizeof(PALETTEENTRY) == 4, "PALETTEENTRY is 4 bytes");
static_assert(sizeof(LOGPALETTE) == 8, "LOGPALETTE is 8 bytes");
static_assert(sizeof(BITMAP) == 24, "BITMAP is 24 bytes");
#endif

/* KERNEL32 */
WIN32_IMPORT DWORD WINAPI GetVersion(void);
WIN32_IMPORT HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
WIN32_IMPORT FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
WIN32_IMPORT BOOL WINAPI FreeLibrary(HMODULE module);
WIN32_IMPORT UINT WINAPI SetErrorMode(UINT mode);
WIN32_IMPORT DWORD WINAPI GetLastError(void);
WIN32_IMPORT void WINAPI SetLastError(DWORD errorCode);
WIN32_IMPORT UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);

/* USER32 */
WIN32_IMPORT HDC WINAPI GetDC(HWND window);
WIN32_IMPORT int WINAPI ReleaseDC(HWND window, HDC dc);

/* GDI32: capabilities, DCs, bitmaps */
WIN32_IMPORT int WINAPI GetDeviceCaps(HDC dc, int index);
WIN32_IMPORT HDC WINAPI CreateCompatibleDC(HDC dc);
WIN32_IMPORT BOOL WINAPI DeleteDC(HDC dc);
WIN32_IMPORT HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                         const void* bits);
WIN32_IMPORT HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage,
                                             void** bits, HANDLE section, DWORD offset);
// The result is the object that was selected before. Keep it and select it back before deleting
// the new object or the DC.
WIN32_IMPORT HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
WIN32_IMPORT BOOL WINAPI DeleteObject(HGDIOBJ object);
WIN32_IMPORT HGDIOBJ WINAPI GetStockObject(int index);
WIN32_IMPORT int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
WIN32_IMPORT LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
WIN32_IMPORT COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
WIN32_IMPORT int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                                  LPBITMAPINFO info, UINT usage);
WIN32_IMPORT UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours);

/* GDI32: palettes */
WIN32_IMPORT HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
WIN32_IMPORT HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
WIN32_IMPORT UINT WINAPI RealizePalette(HDC dc);
WIN32_IMPORT UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                           LPPALETTEENTRY entries);
WIN32_IMPORT UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                           const PALETTEENTRY* entries);
WIN32_IMPORT UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count,
                                                 LPPALETTEENTRY entries);

/* GDI32: output */
WIN32_IMPORT BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                int sourceX, int sourceY, DWORD rop);
WIN32_IMPORT BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                    int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                    DWORD rop);
WIN32_IMPORT int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height,
                                          int sourceX, int sourceY, UINT startScan, UINT scanLines,
                                          const void* bits, const BITMAPINFO* info, UINT usage);
WIN32_IMPORT int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX,
                                      int sourceY, int sourceWidth, int sourceHeight,
                                      const void* bits, const BITMAPINFO* info, UINT usage,
                                      DWORD rop);
WIN32_IMPORT BOOL WINAPI GdiFlush(void);

#endif
