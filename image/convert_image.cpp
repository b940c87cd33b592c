// convertImage: an Image of palette indices or 24-bit RGB into the device's
// pixel form, chosen by depth.
#include "colour/palette.h"
#include "driver/heap.h"
#include "image/convert.h"
#include "image/quantise.h"

namespace {
constexpr int32_t kExtractIndexFlag = 0x4;
}  // namespace

bool setUpImageDestination(const Image* source, Image* destination, int32_t bits) {
  const int32_t width = source->imageWidth;
  const int32_t height = source->imageHeight;
  // Sizes come from the host. A row of no bytes (a width of 0, -1 or -2 at
  // 16 bits) needs no block, whatever the height; otherwise a negative or
  // overflowing size is a block that cannot be had, never a wrapped one.
  const int64_t rowBytes = (static_cast<int64_t>(width) * bits + 7) / 8;
  const int64_t pitch = (rowBytes + 3) & ~int64_t{3};
  if (pitch == 0) {
    destination->pixels = nullptr;
  } else {
    uint32_t bytes = 0;
    if (width < 0 || height < 0 || !checkedSize(pitch, height, &bytes)) {
      destination->pixels = nullptr;
      return false;
    }
    destination->pixels = static_cast<uint8_t*>(heapAlloc(bytes));
    if (!destination->pixels) return false;
  }
  destination->imageWidth = width;
  destination->imageHeight = height;
  destination->stride = static_cast<int32_t>(pitch);
  destination->imageDepth = bits;
  destination->imageFlags |= kImageConverted;
  return true;
}

Image* convertImage(Image* source, Image* destination, int32_t flags) {
  destination->imageFlags |= kImageTouched;
  switch (recordDepth()) {
    case 8:
      if (flags & kExtractIndexFlag) return extractIndexChannel(source, destination);
      return quantiseImage(source, destination, flags);
    case 15:
      return convertImage15(source, destination);
    case 16:
      return convertImage16(source, destination);
    default:
      return nullptr;
  }
}
