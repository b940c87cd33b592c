// Filling the palette arrays when a device opens.
#include <cstdint>

#include "colour/gamma.h"
#include "colour/palette.h"
#include "driver/state.h"
#include "platform/win32_api.h"

namespace {

// Default colour j goes to entry 10 + j.
constexpr int32_t kDefaultPaletteFirst = 10;

}  // namespace

void capturePalette() {
  DriverState& state = driverState;
  if (state.paletteDevice) {
    HDC screen = GetDC(nullptr);
    if (!screen) return;
    PALETTEENTRY system[256] = {};
    const UINT read = GetSystemPaletteEntries(screen, 0, 256, system);
    ReleaseDC(nullptr, screen);
    if (read == 0) return;  // arrays and default palette left as they were
    for (int i = 0; i < 256; ++i) {
      state.PaletteRed[i] = system[i].peRed;
      state.PaletteGreen[i] = system[i].peGreen;
      state.PaletteBlue[i] = system[i].peBlue;
    }
  } else {
    for (int i = 0; i < 256; ++i) {
      state.PaletteRed[i] = 0;
      state.PaletteGreen[i] = 0;
      state.PaletteBlue[i] = 0;
    }
  }

  uint8_t colours[256 * 3] = {};
  const int32_t count = buildDefaultPalette(colours);
  for (int32_t j = 0; j < count; ++j) {
    state.PaletteRed[kDefaultPaletteFirst + j] = colours[3 * j];
    state.PaletteGreen[kDefaultPaletteFirst + j] = colours[3 * j + 1];
    state.PaletteBlue[kDefaultPaletteFirst + j] = colours[3 * j + 2];
  }
}
