// Colours and images in the device's pixel format, by depth.
#ifndef ZADI_IMAGE_CONVERT_H
#define ZADI_IMAGE_CONVERT_H

#include "driver/records.h"

uint32_t colourToPixel(const int32_t* colour);
void pixelToColour(uint32_t value, int32_t* colour);
int32_t shiftAddPixel(int32_t a, int32_t b);
Image* convertImage(Image* source, Image* destination, int32_t flags);

#endif
