// extractIndexChannel: palette indices taken straight from a colour channel,
// the blue byte of each source colour; no matching, no gamma.
#include "image/image_destination.h"
#include "image/image_row.h"
#include "image/quantise.h"

namespace {

constexpr int32_t kBlue = 2;

template <bool kRgbSource>
void extractRow(const Image* source, const uint8_t* in, uint8_t* out, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t* rgb = kRgbSource ? in + 3 * x : source->palette + 3 * in[x];
    out[x] = rgb[kBlue];
  }
}

}  // namespace

Image* extractIndexChannel(Image* source, Image* destination) {
  if (!setUpImageDestination(source, destination, 8)) return nullptr;
  const bool rgbSource = source->imageDepth == 24;
  for (int32_t y = 0; y < destination->imageHeight; ++y) {
    const uint8_t* in = imageRow(source, y);
    uint8_t* out = imageRow(destination, y);
    if (rgbSource) {
      extractRow<true>(source, in, out, destination->imageWidth);
    } else {
      extractRow<false>(source, in, out, destination->imageWidth);
    }
  }
  return destination;
}
