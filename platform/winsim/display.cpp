// The colours the simulated display shows: true colour as it is, 15 and 16
// bits reduced per channel, 8 bits through the system palette.
#include <cstring>

#include "platform/winsim/machine.h"

namespace winsim {

namespace {

uint32_t systemColour(uint32_t index) {
  const PALETTEENTRY& e = machine().systemPalette[index];
  return rgbOf(e.peRed, e.peGreen, e.peBlue);
}

}  // namespace

uint32_t nearestSystemEntry(uint32_t rgb) {
  uint32_t colours[256];
  for (uint32_t i = 0; i < 256; ++i) colours[i] = systemColour(i);
  return nearestColour(colours, 256, rgb);
}

uint32_t displayColour(uint32_t rgb) {
  const Machine& m = machine();
  switch (m.displayBits) {
    case 24:
    case 32:
      return rgb & 0xFFFFFFu;
    case 15:
      return rgbOf(reduceChannel(redOf(rgb), 5), reduceChannel(greenOf(rgb), 5),
                   reduceChannel(blueOf(rgb), 5));
    case 16:
      return rgbOf(reduceChannel(redOf(rgb), 5), reduceChannel(greenOf(rgb), 6),
                   reduceChannel(blueOf(rgb), 5));
    default:
      if (m.paletteDevice) return systemColour(nearestSystemEntry(rgb));
      // An 8-bit display without a palette shows a fixed 3-3-2 colour cube.
      return rgbOf(reduceChannel(redOf(rgb), 3), reduceChannel(greenOf(rgb), 3),
                   reduceChannel(blueOf(rgb), 2));
  }
}

const uint32_t* displayLut(const uint32_t* colours, uint32_t count) {
  Machine& m = machine();
  if (count > 256) count = 256;
  uint32_t padded[256] = {};
  std::memcpy(padded, colours, count * sizeof(uint32_t));
  if (m.lutGeneration == m.displayGeneration &&
      std::memcmp(padded, m.lutColours.data(), sizeof(padded)) == 0) {
    return m.lut.data();
  }
  bool palette = m.displayBits == 8 && m.paletteDevice;
  uint32_t system[256];
  if (palette) {
    for (uint32_t i = 0; i < 256; ++i) system[i] = systemColour(i);
  }
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t rgb = padded[i];
    // Equal source colours are common (palette ramps, unused black tails).
    if (i > 0 && rgb == padded[i - 1]) {
      m.lut[i] = m.lut[i - 1];
      continue;
    }
    m.lut[i] = palette ? system[nearestColour(system, 256, rgb)] : displayColour(rgb);
  }
  m.lutColours = {};
  std::memcpy(m.lutColours.data(), padded, sizeof(padded));
  m.lutGeneration = m.displayGeneration;
  return m.lut.data();
}

}  // namespace winsim
