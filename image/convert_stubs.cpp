// Placeholders for colour and image conversion until they are built.
#include "image/convert.h"

uint32_t colourToPixel(const int32_t*) { return 0; }
void pixelToColour(uint32_t, int32_t*) {}
int32_t shiftAddPixel(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) << 8) + static_cast<uint32_t>(b));
}
Image* convertImage(Image*, Image*, int32_t) { return nullptr; }
