// GDI32 palettes: CreatePalette, SelectPalette, RealizePalette, Get/Set
// PaletteEntries and GetSystemPaletteEntries, over the system palette of a
// palette display.
#include "platform/winsim/call_log.h"
#include "platform/winsim/gdi_internal.h"
#include "platform/winsim/machine.h"

namespace winsim {

namespace {

// Upper limit checked by createPaletteFrom. It is wider than the 256 slots of the system palette,
// so a logical palette may hold entries that realize never reaches.
constexpr uint32_t kMaxPaletteEntries = 1024;

// Realisation gives a logical palette the system entries 10 to 245; the
// twenty static colours never change.
UINT realize(const Palette* palette) {
  // A display without a palette, a missing palette and the stock palette all map nothing and give
  // 0. This keeps the static colours held by the stock palette out of the middle slots.
  Machine& m = machine();
  if (!m.paletteDevice || palette == nullptr || palette->stock) return 0;
  // The upper bound is exclusive and stops before the ten static colours at the top. A palette of
  // 256 entries gives end = 246 and a result of 236; one of 20 entries gives end = 20 and a result
  // of 10.
  uint32_t end =
      palette->entries.size() < 246 ? static_cast<uint32_t>(palette->entries.size()) : 246u;
  // A palette of ten entries or fewer has nothing beyond the low static slots. Returning here also
  // keeps the unsigned end - 10 from wrapping round.
  if (end <= 10) return 0;
  bool changed = false;
  for (uint32_t i = 10; i < end; ++i) {
    PALETTEENTRY e = palette->entries[i];
    // The flags belong to the logical palette only, so system slots are stored with flags of 0 and
    // the comparison below looks at colours alone.
    e.peFlags = 0;
    PALETTEENTRY& slot = m.systemPalette[i];
    if (slot.peRed != e.peRed || slot.peGreen != e.peGreen || slot.peBlue != e.peBlue) {
      slot = e;
      changed = true;
    }
  }
  // The display generation moves once per realisation, and only if some colour differs. Realising
  // the same palette twice leaves it alone the second time.
  if (changed) markDisplayChanged();
  // Counts the entries mapped, not the ones that changed, so a repeated realisation returns the
  // same number.
  return end - 10;
}

}  // namespace

HPALETTE createPaletteFrom(const PALETTEENTRY* entries, uint32_t count, DWORD* error) {
  // Nothing is allocated for refused input. The count is tested here rather than in CreatePalette,
  // which hands over palNumEntries as it stands and reports the error set here.
  if (entries == nullptr || count == 0 || count > kMaxPaletteEntries) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  auto palette = std::make_unique<Palette>();
  // The entries are copied with their flags, so the caller's array need not outlive the call.
  palette->entries.assign(entries, entries + count);
  *error = ERROR_SUCCESS;
  return static_cast<HPALETTE>(toHandle(addObject(std::move(palette))));
}

}  // namespace winsim

using namespace winsim;

WIN32_IMPORT HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  Call call("CreatePalette", ERROR_NOT_ENOUGH_MEMORY);
  // The two header fields can be logged only when there is a structure to read; a null argument is
  // logged as a pointer instead.
  if (palette != nullptr) {
    call.hex("palVersion", palette->palVersion).integer("palNumEntries", palette->palNumEntries);
  } else {
    call.pointer("plpal", nullptr);
  }
  if (call.failsByFault()) return static_cast<HPALETTE>(call.returnHandle(nullptr));
  // The null test must stay first in the condition, because the version test reads through the
  // pointer.
  if (call.refuses(palette == nullptr || palette->palVersion != 0x300, ERROR_INVALID_PARAMETER))
    return static_cast<HPALETTE>(call.returnHandle(nullptr));
  DWORD error = 0;
  HPALETTE handle = createPaletteFrom(palette->palPalEntry, palette->palNumEntries, &error);
  if (handle == nullptr) call.error(error);
  return static_cast<HPALETTE>(call.returnHandle(handle));
}

WIN32_IMPORT HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
  Call call("SelectPalette", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc).handle("hpal", palette).integer("bForceBackground", forceBackground);
  if (call.failsByFault()) return static_cast<HPALETTE>(call.returnHandle(nullptr));
  Dc* dc = find<Dc>(hdc, Kind::Dc);
  if (dc == nullptr || find<Palette>(palette, Kind::Palette) == nullptr) {
    // A null palette with a good DC counts as a bad parameter. Any other failure is a bad handle,
    // including a null palette together with a bad DC.
    call.error(palette == nullptr && dc != nullptr ? ERROR_INVALID_PARAMETER
                                                   : ERROR_INVALID_HANDLE);
    return static_cast<HPALETTE>(call.returnHandle(nullptr));
  }
  // The DC keeps a handle value, not a pointer. If the palette is deleted while selected,
  // selectedPalette no longer finds it and falls back to the stock palette. The system palette is
  // untouched until RealizePalette.
  uint32_t previous = dc->palette;
  dc->palette = handleValue(palette);
  return static_cast<HPALETTE>(call.returnHandle(toHandle(previous)));
}

WIN32_IMPORT UINT WINAPI RealizePalette(HDC hdc) {
  Call call("RealizePalette", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc);
  // Failures return GDI_ERROR, since 0 is an ordinary result: realize gives it for the stock
  // palette or on a display without a palette.
  if (call.failsByFault()) return static_cast<UINT>(call.returnHex(GDI_ERROR));
  const Dc* dc = find<Dc>(hdc, Kind::Dc);
  if (call.refuses(dc == nullptr, ERROR_INVALID_HANDLE))
    return static_cast<UINT>(call.returnHex(GDI_ERROR));
  return static_cast<UINT>(call.returnInteger(realize(selectedPalette(dc))));
}

WIN32_IMPORT UINT WINAPI GetPaletteEntries(HPALETTE handle, UINT start, UINT count,
                                           LPPALETTEENTRY entries) {
  Call call("GetPaletteEntries", ERROR_INVALID_PARAMETER);
  call.handle("hpal", handle)
      .integer("iStart", start)
      .integer("cEntries", count)
      .pointer("pPalEntries", entries);
  if (call.failsByFault()) return static_cast<UINT>(call.returnInteger(0));
  const Palette* palette = find<Palette>(handle, Kind::Palette);
  if (call.refuses(palette == nullptr, ERROR_INVALID_HANDLE))
    return static_cast<UINT>(call.returnInteger(0));
  uint32_t size = static_cast<uint32_t>(palette->entries.size());
  // A null buffer asks for the size of the palette. It is answered before start is checked, so
  // start does not matter for that question.
  if (entries == nullptr) return static_cast<UINT>(call.returnInteger(size));
  if (call.refuses(start >= size, ERROR_INVALID_PARAMETER))
    return static_cast<UINT>(call.returnInteger(0));
  // Comparing with size - start avoids the overflow that start + count could have, and the check
  // above guarantees start < size. With 256 entries, start 250 and count 10 give n = 6.
  uint32_t n = count < size - start ? count : size - start;
  for (uint32_t i = 0; i < n; ++i) entries[i] = palette->entries[start + i];
  return static_cast<UINT>(call.returnInteger(n));
}

WIN32_IMPORT UINT WINAPI SetPaletteEntries(HPALETTE handle, UINT start, UINT count,
                                           const PALETTEENTRY* entries) {
  Call call("SetPaletteEntries", ERROR_INVALID_PARAMETER);
  call.handle("hpal", handle)
      .integer("iStart", start)
      .integer("cEntries", count)
      .pointer("pPalEntries", entries);
  if (call.failsByFault()) return static_cast<UINT>(call.returnInteger(0));
  Palette* palette = find<Palette>(handle, Kind::Palette);
  // Unlike GetPaletteEntries, this refuses the stock palette, whose contents other DCs rely on as
  // the default.
  if (call.refuses(palette == nullptr || palette->stock, ERROR_INVALID_HANDLE))
    return static_cast<UINT>(call.returnInteger(0));
  uint32_t size = static_cast<uint32_t>(palette->entries.size());
  // There is no size query here, so a null array is an error. The palette cannot grow either:
  // entries past its end are dropped by the clamp below.
  if (call.refuses(entries == nullptr || start >= size, ERROR_INVALID_PARAMETER))
    return static_cast<UINT>(call.returnInteger(0));
  // The system palette follows only at the next realisation.
  uint32_t n = count < size - start ? count : size - start;
  for (uint32_t i = 0; i < n; ++i) palette->entries[start + i] = entries[i];
  return static_cast<UINT>(call.returnInteger(n));
}

WIN32_IMPORT UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT start, UINT count,
                                                 LPPALETTEENTRY entries) {
  Call call("GetSystemPaletteEntries", ERROR_INVALID_PARAMETER);
  call.handle("hdc", hdc)
      .integer("iStart", start)
      .integer("cEntries", count)
      .pointer("pPalEntries", entries);
  if (call.failsByFault()) return static_cast<UINT>(call.returnInteger(0));
  // The DC only has to exist. The entries come from the one system palette of the machine,
  // whichever DC is given.
  if (call.refuses(find<Dc>(hdc, Kind::Dc) == nullptr, ERROR_INVALID_HANDLE))
    return static_cast<UINT>(call.returnInteger(0));
  const Machine& m = machine();
  // This comes before the null-buffer query, so a display without a palette reports an error
  // rather than a size of 256.
  if (call.refuses(!m.paletteDevice, ERROR_INVALID_PARAMETER))
    return static_cast<UINT>(call.returnInteger(0));
  if (entries == nullptr) return static_cast<UINT>(call.returnInteger(256));
  if (call.refuses(start >= 256, ERROR_INVALID_PARAMETER))
    return static_cast<UINT>(call.returnInteger(0));
  // Clamped to the end of the 256 slots: start 246 with count 20 copies the last 10.
  uint32_t n = count < 256 - start ? count : 256 - start;
  for (uint32_t i = 0; i < n; ++i) entries[i] = m.systemPalette[start + i];
  return static_cast<UINT>(call.returnInteger(n));
}
