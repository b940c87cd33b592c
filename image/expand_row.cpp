// expandRow and importRow: a packed source row expanded in its own buffer to
// palette indices or red, green, blue, then stored.
//
// Expansion runs from the end of the buffer toward its start, so that every
// output byte is written only after the input bytes it covers have been
// read; the 32-bit repacking shrinks the row and so runs front to back.
#include "image/import.h"

namespace {

constexpr int32_t kRgbDepth = 24;
constexpr int32_t kIndexDepth = 8;

// 1- and 4-bit rows: every pixel of every byte is expanded, the padding
// pixels of the last byte too. kRgb: each index becomes its palette triple,
// else one byte holding the index.
template <int kBits, bool kRgb>
void expandPacked(uint8_t* buffer, uint32_t pixels, const uint8_t* palette) {
  constexpr uint32_t kPerByte = 8 / kBits;
  constexpr uint32_t kMask = (1u << kBits) - 1;
  for (uint32_t byte = pixels / kPerByte; byte-- > 0;) {
    const uint32_t packed = buffer[byte];
    // The least significant bits hold the rightmost pixel.
    for (uint32_t k = 0; k < kPerByte; ++k) {
      const uint32_t index = (packed >> (k * kBits)) & kMask;
      const uint32_t pixel = byte * kPerByte + (kPerByte - 1 - k);
      if constexpr (kRgb) {
        const uint8_t* rgb = palette + 3 * index;
        uint8_t* out = buffer + 3 * pixel;
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
      } else {
        buffer[pixel] = static_cast<uint8_t>(index);
      }
    }
  }
}

void expandIndicesToRgb(uint8_t* buffer, uint32_t pixels, const uint8_t* palette) {
  for (uint32_t i = pixels; i-- > 0;) {
    const uint8_t* rgb = palette + 3 * buffer[i];
    uint8_t* out = buffer + 3 * i;
    out[2] = rgb[2];
    out[1] = rgb[1];
    out[0] = rgb[0];
  }
}

// Bytes 1, 2, 3 of each 4-byte pixel become its 3 bytes; byte 0 is dropped.
void packQuadsToTriples(uint8_t* buffer, uint32_t pixels) {
  for (uint32_t i = 0; i < pixels; ++i) {
    buffer[3 * i] = buffer[4 * i + 1];
    buffer[3 * i + 1] = buffer[4 * i + 2];
    buffer[3 * i + 2] = buffer[4 * i + 3];
  }
}

void swapRedAndBlue(uint8_t* buffer, uint32_t pixels) {
  for (uint32_t i = 0; i < pixels; ++i) {
    const uint8_t first = buffer[3 * i];
    buffer[3 * i] = buffer[3 * i + 2];
    buffer[3 * i + 2] = first;
  }
}

int32_t decideDepth(int32_t bits, int32_t flags) {
  if (flags & kImportScale) return kRgbDepth;
  return bits == 1 || bits == 4 || bits == 8 ? kIndexDepth : kRgbDepth;
}

}  // namespace

int64_t expandedPixelCount(int32_t count, int32_t bits) {
  if (count <= 0) return 0;
  const int64_t n = count;
  if (bits == 1) return (n + 7) & ~int64_t{7};
  if (bits == 4) return (n + 3) & ~int64_t{3};
  return n;
}

int32_t expandRow(uint8_t* buffer, int32_t count, int32_t bits, Image* image, int32_t flags) {
  if (image->imageDepth == 0) image->imageDepth = decideDepth(bits, flags);
  const uint32_t pixels = static_cast<uint32_t>(expandedPixelCount(count, bits));
  const uint32_t sourcePixels = count > 0 ? static_cast<uint32_t>(count) : 0;
  if (image->imageDepth == kRgbDepth) {
    switch (bits) {
      case 1:
        expandPacked<1, true>(buffer, pixels, image->palette);
        break;
      case 4:
        expandPacked<4, true>(buffer, pixels, image->palette);
        break;
      case 8:
        expandIndicesToRgb(buffer, sourcePixels, image->palette);
        break;
      case 32:
        packQuadsToTriples(buffer, sourcePixels);
        if (flags & kImportBlueFirst) swapRedAndBlue(buffer, sourcePixels);
        break;
      case 24:
        if (flags & kImportBlueFirst) swapRedAndBlue(buffer, sourcePixels);
        break;
      default:
        break;
    }
    return 1;
  }
  switch (bits) {
    case 1:
      expandPacked<1, false>(buffer, pixels, nullptr);
      break;
    case 4:
      expandPacked<4, false>(buffer, pixels, nullptr);
      break;
    case 24:
    case 32:
      return 0;
    default:
      break;
  }
  return 1;
}

int32_t importRow(uint8_t* buffer, int32_t count, int32_t height, int32_t bits, int32_t row,
                  Image* image, int32_t flags) {
  if (!expandRow(buffer, count, bits, image, flags)) return 0;
  return storeImageRow(buffer, count, height, row, image, flags);
}
