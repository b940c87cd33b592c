// convertImage: an Image of palette indices or 24-bit RGB into the device's
// pixel form, chosen by depth.
#include "colour/palette.h"
#include "image/convert.h"
#include "image/quantise.h"

namespace {
constexpr int32_t kExtractIndexFlag = 0x4;
}  // namespace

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
