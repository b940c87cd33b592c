// Addressing the rows of an Image.
#ifndef ZADI_IMAGE_IMAGE_ROW_H
#define ZADI_IMAGE_IMAGE_ROW_H

#include <cstddef>
#include <cstdint>

#include "driver/records.h"

// Row y: `stride` is signed, and a product of host values may exceed 32 bits.
inline uint8_t* imageRow(const Image* image, int32_t y) {
  return image->pixels + static_cast<ptrdiff_t>(static_cast<int64_t>(y) * image->stride);
}

#endif
