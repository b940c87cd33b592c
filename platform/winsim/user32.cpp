// USER32: GetDC and ReleaseDC, and the simulated windows they draw into.
#include "platform/winsim.h"
#include "platform/winsim/call_log.h"
#include "platform/winsim/gdi_internal.h"
#include "platform/winsim/machine.h"

using namespace winsim;

// Each successful call adds a new Dc to the object table, which stays there until ReleaseDC
// removes it.
WIN32_IMPORT HDC WINAPI GetDC(HWND window) {
  Call call("GetDC", ERROR_NOT_ENOUGH_MEMORY);
  call.handle("hWnd", window);
  if (call.failsByFault()) return static_cast<HDC>(call.returnHandle(nullptr));
  // Null is a valid argument, meaning the screen; only a non-null handle that names no window is
  // refused.
  if (call.refuses(window != nullptr && find<Window>(window, Kind::Window) == nullptr,
                   ERROR_INVALID_HANDLE))
    return static_cast<HDC>(call.returnHandle(nullptr));
  Machine& m = machine();
  auto dc = std::make_unique<Dc>();
  dc->type = window != nullptr ? DcType::Window : DcType::Screen;
  // The window is kept as a handle value, not a pointer, so the DC never holds a dangling
  // reference once the window is destroyed.
  dc->window = handleValue(window);
  dc->bitmap = 0;
  dc->palette = m.stockPalette;
  dc->brush = m.stockBrush;
  return static_cast<HDC>(call.returnHandle(toHandle(addObject(std::move(dc)))));
}

WIN32_IMPORT int WINAPI ReleaseDC(HWND window, HDC hdc) {
  Call call("ReleaseDC", ERROR_INVALID_PARAMETER);
  call.handle("hWnd", window).handle("hDC", hdc);
  if (call.failsByFault()) return static_cast<int>(call.returnInteger(0));
  const Dc* dc = find<Dc>(hdc, Kind::Dc);
  // The window must be the one given to GetDC. Comparing stored handle values, without looking the
  // window up, lets a DC be released after its window is gone. Memory DCs are refused since they
  // do not come from GetDC.
  if (call.refuses(dc == nullptr || dc->type == DcType::Memory || dc->window != handleValue(window),
                   ERROR_INVALID_HANDLE))
    return static_cast<int>(call.returnInteger(0));
  // The table owns the Dc, so dc must not be used after this.
  removeObject(handleValue(hdc));
  return static_cast<int>(call.returnInteger(1));
}

extern "C" {

WINSIM_API HWND winsimCreateWindow(int width, int height) {
  // The largest size, 16384 x 16384, already takes 1 GiB at four bytes a pixel.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  auto window = std::make_unique<Window>();
  window->surface.width = width;
  window->surface.height = height;
  window->surface.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  return static_cast<HWND>(toHandle(addObject(std::move(window))));
}

WINSIM_API void winsimDestroyWindow(HWND window) {
  // DCs of the window stay until released; drawing through them fails.
  if (find<Window>(window, Kind::Window) != nullptr) removeObject(handleValue(window));
}

// Answers 0x00RRGGBB, not a COLORREF. The failure value 0xFFFFFFFF cannot be mistaken for a pixel,
// whose top byte is zero.
WINSIM_API DWORD winsimWindowPixel(HWND window, int x, int y) {
  const Surface* surface = nullptr;
  if (window == nullptr) {
    surface = &machine().screen;
  } else if (const Window* w = find<Window>(window, Kind::Window)) {
    surface = &w->surface;
  }
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height) {
    return 0xFFFFFFFFu;
  }
  return surface->pixels[static_cast<size_t>(y) * static_cast<size_t>(surface->width) +
                         static_cast<size_t>(x)];
}

// Unlike winsimWindowPixel, null does not mean the screen here: it gives null and zero sizes. The
// pointer leads into the window's own storage, so it is good only while the window exists.
WINSIM_API const uint32_t* winsimWindowPixels(HWND window, int* width, int* height) {
  const Window* w = window != nullptr ? find<Window>(window, Kind::Window) : nullptr;
  if (width) *width = w ? w->surface.width : 0;
  if (height) *height = w ? w->surface.height : 0;
  return w ? w->surface.pixels.data() : nullptr;
}
}
