// The destination block every image conversion writes into.
#ifndef ZADI_IMAGE_IMAGE_DESTINATION_H
#define ZADI_IMAGE_IMAGE_DESTINATION_H

#include "driver/records.h"

// A new block of `bits`-per-pixel rows (padded to 4 bytes) of the source's
// size, or null pixels when a row has no bytes. False, with `pixels` null and
// the other fields untouched, when the block cannot be had.
bool setUpImageDestination(const Image* source, Image* destination, int32_t bits);

#endif
