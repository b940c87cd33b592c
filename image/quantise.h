// Reducing images to the device's palette (depth 8).
#ifndef ZADI_IMAGE_QUANTISE_H
#define ZADI_IMAGE_QUANTISE_H

#include "driver/records.h"

// flags bit 0: error diffusion; bit 1: gamma-decoded matching.
Image* quantiseImage(Image* source, Image* destination, int32_t flags);
// The destination index is the blue byte of each source colour.
Image* extractIndexChannel(Image* source, Image* destination);

#endif
