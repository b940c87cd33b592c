#include "image/image_destination.h"

#include "driver/heap.h"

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
