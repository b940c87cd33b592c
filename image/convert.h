// Colours and images in the device's pixel format, by depth.
//
// DeviceColour by depth: 1, 2: 8-8-8 in the top three bytes; 8: a 5-6-5 copy
// in the high half and the colour word (ShadeTable offset) in the low half;
// 15: 5-5-5; 16: 5-6-5.
#ifndef ZADI_IMAGE_CONVERT_H
#define ZADI_IMAGE_CONVERT_H

#include "driver/records.h"

uint32_t colourToPixel(const int32_t* colour);
void pixelToColour(uint32_t value, int32_t* colour);
int32_t shiftAddPixel(int32_t a, int32_t b);
Image* convertImage(Image* source, Image* destination, int32_t flags);

// The 15- and 16-bit conversions (the destination is set up here).
Image* convertImage15(Image* source, Image* destination);
Image* convertImage16(Image* source, Image* destination);

#endif
