// Images to 5-5-5 and 5-6-5 words. Each component is rounded to the nearest
// step of its target precision (saturating at 255); a pixel that would pack
// to 0 is stored as 1.
#include <cstring>

#include "image/convert.h"
#include "image/image_destination.h"

namespace {
enum class PixelFormat { Rgb555, Rgb565 };

template <PixelFormat kFormat>
uint16_t packPixel(uint32_t r, uint32_t g, uint32_t b) {
  constexpr uint32_t kGreenRound = kFormat == PixelFormat::Rgb565 ? 2 : 4;
  r = r + 4 < 255 ? r + 4 : 255;
  g = g + kGreenRound < 255 ? g + kGreenRound : 255;
  b = b + 4 < 255 ? b + 4 : 255;
  uint32_t word;
  if constexpr (kFormat == PixelFormat::Rgb565) {
    word = (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
  } else {
    word = (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
  }
  return static_cast<uint16_t>(word == 0 ? 1 : word);
}

const uint8_t* sourceRow(const Image* source, int32_t y) {
  return source->pixels + static_cast<ptrdiff_t>(static_cast<int64_t>(y) * source->stride);
}

// kIndexed: the source holds indices into its own palette, else RGB triples.
template <PixelFormat kFormat, bool kIndexed>
void convertRow(const uint8_t* source, const uint8_t* palette, uint8_t* destination,
                int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t* rgb = kIndexed ? palette + 3 * source[x] : source + 3 * x;
    const uint16_t word = packPixel<kFormat>(rgb[0], rgb[1], rgb[2]);
    std::memcpy(destination + 2 * x, &word, sizeof word);  // little-endian, as the host reads it
  }
}

template <PixelFormat kFormat>
Image* convertImageTo16(Image* source, Image* destination) {
  if (!setUpImageDestination(source, destination, 16)) return nullptr;
  const int32_t width = destination->imageWidth;
  const bool indexed = source->imageDepth == 8;
  for (int32_t y = 0; y < destination->imageHeight && width > 0; ++y) {
    uint8_t* row = destination->pixels + static_cast<ptrdiff_t>(y) * destination->stride;
    if (indexed) {
      convertRow<kFormat, true>(sourceRow(source, y), source->palette, row, width);
    } else {
      convertRow<kFormat, false>(sourceRow(source, y), nullptr, row, width);
    }
  }
  return destination;
}
}  // namespace

Image* convertImage15(Image* source, Image* destination) {
  Image* result = convertImageTo16<PixelFormat::Rgb555>(source, destination);
  if (result) result->imageDepth = 15;
  return result;
}

Image* convertImage16(Image* source, Image* destination) {
  return convertImageTo16<PixelFormat::Rgb565>(source, destination);
}
