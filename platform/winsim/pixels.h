// Pixel formats of bitmaps and DIBs: reading and writing one pixel, and the
// conversions between raw pixel values and 0x00RRGGBB colours.
#ifndef ZADI_PLATFORM_WINSIM_PIXELS_H
#define ZADI_PLATFORM_WINSIM_PIXELS_H

#include <cstddef>
#include <cstdint>

namespace winsim {

// Channel masks of a 16- or 32-bit pixel.
struct ChannelMasks {
  uint32_t red;
  uint32_t green;
  uint32_t blue;
};

constexpr ChannelMasks kMasks555{0x7C00u, 0x03E0u, 0x001Fu};
constexpr ChannelMasks kMasks565{0xF800u, 0x07E0u, 0x001Fu};
constexpr ChannelMasks kMasks888{0xFF0000u, 0x00FF00u, 0x0000FFu};

// Each mask one run of set bits inside the pixel, no two overlapping.
bool validMasks(const ChannelMasks& masks, unsigned bitCount);

// A rectangle of pixels seen top row first. stride is the signed byte step
// from a row to the row below; colours is the colour table at 8 bits or less.
struct PixelView {
  uint8_t* top = nullptr;
  ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  unsigned bitCount = 8;  // 1, 4, 8, 16, 24 or 32
  ChannelMasks masks{};
  const uint32_t* colours = nullptr;
  uint32_t colourCount = 0;

  uint8_t* row(int y) const { return top + static_cast<ptrdiff_t>(y) * stride; }
};

// Byte length of a row of that width, aligned to `align` bytes (2 or 4).
// Zero when it does not fit in 31 bits.
uint32_t rowBytes(int width, unsigned bitCount, uint32_t align);

uint32_t readRaw(const PixelView& view, int x, int y);
void writeRaw(const PixelView& view, int x, int y, uint32_t raw);
uint32_t rawToRgb(const PixelView& view, uint32_t raw);
// Raw value that stores the colour (nearest table entry at 8 bits or less).
uint32_t rgbToRaw(const PixelView& view, uint32_t rgb);

// Nearest of count colours, squared RGB distance, lowest index on ties.
uint32_t nearestColour(const uint32_t* colours, uint32_t count, uint32_t rgb);

// An 8-bit channel reduced to `bits` bits and widened back by repeating its
// top bits, as a display of that depth shows it.
uint32_t reduceChannel(uint32_t value, unsigned bits);

inline uint32_t rgbOf(uint32_t red, uint32_t green, uint32_t blue) {
  return (red << 16) | (green << 8) | blue;
}
inline uint32_t redOf(uint32_t rgb) { return (rgb >> 16) & 0xFFu; }
inline uint32_t greenOf(uint32_t rgb) { return (rgb >> 8) & 0xFFu; }
inline uint32_t blueOf(uint32_t rgb) { return rgb & 0xFFu; }
// COLORREF (0x00BBGGRR) and back.
inline uint32_t rgbFromColorref(uint32_t c) {
  return rgbOf(c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu);
}
inline uint32_t colorrefFromRgb(uint32_t rgb) {
  return redOf(rgb) | (greenOf(rgb) << 8) | (blueOf(rgb) << 16);
}

}  // namespace winsim

#endif
