// GDI32 device contexts and objects: GetDeviceCaps, CreateCompatibleDC,
// DeleteDC, SelectObject, DeleteObject, GetStockObject, GdiFlush.
#include "platform/winsim/call_log.h"
#include "platform/winsim/gdi_internal.h"
#include "platform/winsim/machine.h"

namespace winsim {

// A window DC stores a handle, not a pointer, so its window is looked up on each call and a window
// that is gone gives null. A memory DC gives null too, so a caller must test the type first to
// tell the two apart, as destinationOf in the blit code does.
Surface* dcSurface(const Dc* dc) {
  if (dc == nullptr) return nullptr;
  if (dc->type == DcType::Screen) return &machine().screen;
  if (dc->type == DcType::Window) {
    Window* window = findValue<Window>(dc->window, Kind::Window);
    return window != nullptr ? &window->surface : nullptr;
  }
  return nullptr;
}

// The new DC starts with the stock bitmap, palette and brush, so SelectObject has a previous
// handle to give back from the first selection on.
uint32_t createMemoryDc(DWORD* error) {
  Machine& m = machine();
  auto dc = std::make_unique<Dc>();
  dc->type = DcType::Memory;
  dc->bitmap = m.stockBitmap;
  dc->palette = m.stockPalette;
  dc->brush = m.stockBrush;
  *error = ERROR_SUCCESS;
  return addObject(std::move(dc));
}

namespace {

// Whether any DC has this object selected (bitmap, palette or brush).
Dc* dcSelecting(uint32_t handle) {
  // No list of the DCs using an object is kept, so this walks the whole object table. It returns
  // the first match only; a caller that needs every DC must change that one and ask again, as
  // DeleteObject does for palettes.
  for (auto& entry : machine().objects) {
    if (entry.second->kind != Kind::Dc) continue;
    Dc* dc = static_cast<Dc*>(entry.second.get());
    if (dc->bitmap == handle || dc->palette == handle || dc->brush == handle) return dc;
  }
  return nullptr;
}

// The answers come from the machine's display settings alone, so a memory DC reports the same
// values as a screen or window DC.
int deviceCaps(int index) {
  const Machine& m = machine();
  switch (index) {
    case HORZRES:
      return m.displayWidth;
    case VERTRES:
      return m.displayHeight;
    // A 15-bit display reports 16 bits; only its pixels tell them apart.
    case BITSPIXEL:
      return m.displayBits == 15 ? 16 : m.displayBits;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // Palette devices are tested first, whatever their depth. Without a palette, a 16-bit
      // display gives -1 (too many colours to count) and an 8-bit one 256.
      return m.paletteDevice ? 20 : (m.displayBits > 8 ? -1 : 256);
    case RASTERCAPS:
      return m.paletteDevice ? RC_PALETTE : 0;
    case SIZEPALETTE:
      return m.paletteDevice ? 256 : 0;
    default:
      // An index not listed above gives 0 and the call still counts as a success.
      return 0;
  }
}

}  // namespace

}  // namespace winsim

using namespace winsim;

WIN32_IMPORT int WINAPI GetDeviceCaps(HDC hdc, int index) {
  Call call("GetDeviceCaps", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc).integer("index", index);
  // The fault test precedes the handle check, so a planted fault is what gets reported even when
  // the handle is bad as well.
  if (call.failsByFault()) return static_cast<int>(call.returnInteger(0));
  if (call.refuses(find<Dc>(hdc, Kind::Dc) == nullptr, ERROR_INVALID_HANDLE))
    return static_cast<int>(call.returnInteger(0));
  return static_cast<int>(call.returnInteger(deviceCaps(index)));
}

WIN32_IMPORT HDC WINAPI CreateCompatibleDC(HDC hdc) {
  Call call("CreateCompatibleDC", ERROR_NOT_ENOUGH_MEMORY);
  call.handle("hdc", hdc);
  if (call.failsByFault()) return static_cast<HDC>(call.returnHandle(nullptr));
  // Null is a valid argument here; only a non-null handle that names no DC is refused. The handle
  // is checked and logged but has no influence on the new DC.
  if (call.refuses(hdc != nullptr && find<Dc>(hdc, Kind::Dc) == nullptr, ERROR_INVALID_HANDLE))
    return static_cast<HDC>(call.returnHandle(nullptr));
  DWORD error = 0;
  return static_cast<HDC>(call.returnHandle(toHandle(createMemoryDc(&error))));
}

WIN32_IMPORT BOOL WINAPI DeleteDC(HDC hdc) {
  Call call("DeleteDC", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc);
  if (call.failsByFault()) return static_cast<BOOL>(call.returnInteger(FALSE));
  const Dc* dc = find<Dc>(hdc, Kind::Dc);
  if (dc == nullptr || dc->type != DcType::Memory) {
    // DCs from GetDC go back through ReleaseDC.
    call.error(ERROR_INVALID_HANDLE);
    return static_cast<BOOL>(call.returnInteger(FALSE));
  }
  // The selected bitmap is deselected, not deleted.
  if (Bitmap* bitmap = findValue<Bitmap>(dc->bitmap, Kind::Bitmap)) {
    // Without this reset the bitmap would still name the deleted DC, and SelectObject would refuse
    // to put it into another one. Stock bitmaps carry no such mark, because many DCs hold them at
    // once.
    if (!bitmap->stock) bitmap->selectedIn = 0;
  }
  // This comes last because dc points to the object being removed, and its bitmap handle is needed
  // above.
  removeObject(handleValue(hdc));
  return static_cast<BOOL>(call.returnInteger(TRUE));
}

// The kind of the object decides which handle of the DC is replaced. On success the handle that
// was there before is returned, so that a caller can select it again later; a null result means
// failure.
WIN32_IMPORT HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
  Call call("SelectObject", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc).handle("h", object);
  if (call.failsByFault()) return call.returnHandle(nullptr);
  Dc* dc = find<Dc>(hdc, Kind::Dc);
  if (call.refuses(dc == nullptr, ERROR_INVALID_HANDLE)) return call.returnHandle(nullptr);
  // The DC has been checked by now, so when both handles are bad the error is the one for the DC.
  Object* target = findObject(handleValue(object));
  if (target == nullptr) {
    call.error(object == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return call.returnHandle(nullptr);
  }
  uint32_t value = handleValue(object);
  if (target->kind == Kind::Bitmap) {
    Bitmap* bitmap = static_cast<Bitmap*>(target);
    // Bitmaps go into memory DCs only, and into one DC at a time.
    if (dc->type != DcType::Memory ||
        (!bitmap->stock && bitmap->selectedIn != 0 && bitmap->selectedIn != handleValue(hdc))) {
      call.error(ERROR_INVALID_PARAMETER);
      return call.returnHandle(nullptr);
    }
    uint32_t previous = dc->bitmap;
    // The old bitmap is released before the new one is marked. When a bitmap is selected again
    // into the DC that already holds it, both are the same object, and the reverse order would
    // leave it marked as free while still selected.
    if (Bitmap* old = findValue<Bitmap>(previous, Kind::Bitmap)) {
      if (!old->stock) old->selectedIn = 0;
    }
    if (!bitmap->stock) bitmap->selectedIn = handleValue(hdc);
    dc->bitmap = value;
    return call.returnHandle(toHandle(previous));
  }
  if (target->kind == Kind::Brush) {
    // Brushes have no selectedIn mark: one brush may be in several DCs of any type, and
    // DeleteObject finds them by searching.
    uint32_t previous = dc->brush;
    dc->brush = value;
    return call.returnHandle(toHandle(previous));
  }
  // Palettes go through SelectPalette; DCs, windows and libraries are no
  // GDI objects.
  call.error(target->kind == Kind::Palette ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  return call.returnHandle(nullptr);
}

WIN32_IMPORT BOOL WINAPI DeleteObject(HGDIOBJ object) {
  Call call("DeleteObject", ERROR_INVALID_PARAMETER);
  call.handle("ho", object);
  if (call.failsByFault()) return static_cast<BOOL>(call.returnInteger(FALSE));
  Object* target = findObject(handleValue(object));
  if (target == nullptr || (target->kind != Kind::Bitmap && target->kind != Kind::Palette &&
                            target->kind != Kind::Brush)) {
    call.error(object == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return static_cast<BOOL>(call.returnInteger(FALSE));
  }
  // Deleting a stock object reports success but leaves it in place, since DCs and later calls go
  // on using it.
  if (target->stock) return static_cast<BOOL>(call.returnInteger(TRUE));
  uint32_t value = handleValue(object);
  // Stock objects have returned already, so the stock palette put in below differs from the
  // deleted one. Each pass therefore takes the handle out of one DC, and the loop ends when none
  // holds it.
  if (target->kind == Kind::Palette) {
    // A palette still selected somewhere leaves those DCs with the default
    // palette, so that closing a palette's owner never leaks it.
    Machine& m = machine();
    while (Dc* dc = dcSelecting(value)) dc->palette = m.stockPalette;
  } else if (dcSelecting(value) != nullptr) {
    // Bitmaps and brushes cannot be deleted while selected into a DC.
    call.error(ERROR_INVALID_PARAMETER);
    return static_cast<BOOL>(call.returnInteger(FALSE));
  }
  // No DC refers to the handle any more at this point, whichever branch was taken.
  removeObject(value);
  return static_cast<BOOL>(call.returnInteger(TRUE));
}

WIN32_IMPORT HGDIOBJ WINAPI GetStockObject(int index) {
  Call call("GetStockObject", ERROR_INVALID_PARAMETER);
  call.integer("i", index);
  if (call.failsByFault()) return call.returnHandle(nullptr);
  if (call.refuses(index != DEFAULT_PALETTE, ERROR_INVALID_PARAMETER))
    return call.returnHandle(nullptr);
  // This is the same shared handle that createMemoryDc puts into each new DC.
  return call.returnHandle(toHandle(machine().stockPalette));
}

WIN32_IMPORT BOOL WINAPI GdiFlush(void) {
  Call call("GdiFlush", ERROR_INVALID_PARAMETER);
  if (call.failsByFault()) return static_cast<BOOL>(call.returnInteger(FALSE));
  // Nothing is batched: every call has finished drawing when it returns.
  return static_cast<BOOL>(call.returnInteger(TRUE));
}
