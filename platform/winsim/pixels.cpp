/*
 * Converts between the raw values packed in bitmap rows and 0x00RRGGBB colours. Reading goes
 * through readRaw, then rawToRgb; writing goes through rgbToRaw, then writeRaw, so a copy between
 * formats meets in the common RGB form. At 8 bits or less the raw value is an index into the
 * view's colour table, and at 16 and 32 bits the channel masks place each channel. Nothing here
 * keeps state or checks coordinates: the caller keeps x and y inside the view.
 */
#include "platform/winsim/pixels.h"

#include <initializer_list>

namespace winsim {

namespace {

unsigned lowestBit(uint32_t mask) {
  unsigned shift = 0;
  while (shift < 32 && ((mask >> shift) & 1u) == 0) ++shift;
  return shift;
}

// Counts the set bits, which equals the channel's width only for a mask that is one unbroken run,
// as validMasks requires.
unsigned bitWidth(uint32_t mask) {
  unsigned width = 0;
  while (mask != 0) {
    width += mask & 1u;
    mask >>= 1;
  }
  return width;
}

// A channel of `width` bits widened to 8 bits by repeating its top bits.
uint32_t widen(uint32_t value, unsigned width) {
  if (width == 0) return 0;
  if (width >= 8) return (value >> (width - 8)) & 0xFFu;
  uint32_t result = 0;
  // Copies of the value are laid down from the top bit until all 8 bits are covered. With width 5
  // the shifts are 3 and -2, so 25 becomes 200 | 6 = 206, and 31 becomes exactly 255.
  for (int shift = 8 - static_cast<int>(width); shift > -static_cast<int>(width);
       shift -= static_cast<int>(width)) {
    result |= shift >= 0 ? value << shift : value >> -shift;
  }
  return result & 0xFFu;
}

// An 8-bit channel to `width` bits (its top bits; low bits repeated above 8).
uint32_t narrow(uint32_t value, unsigned width) {
  if (width == 0) return 0;
  if (width <= 8) return value >> (8 - width);
  uint32_t result = 0;
  for (int shift = static_cast<int>(width) - 8; shift > -8; shift -= 8) {
    result |= shift >= 0 ? value << shift : value >> -shift;
  }
  // Shifting by 32 is undefined, so a full-width channel gets its all-ones mask from 0 - 1
  // instead.
  return result & ((width >= 32 ? 0u : (1u << width)) - 1u);
}

uint32_t channelOf(uint32_t raw, uint32_t mask) {
  // For mask 0x07E0 a raw 0x07E0 shifts down to 63 with width 6, and widens to 252 | 3 = 255.
  return widen((raw & mask) >> lowestBit(mask), bitWidth(mask));
}

uint32_t channelTo(uint32_t value, uint32_t mask) {
  // An empty mask has no lowest bit; lowestBit would give 32, which is not a valid shift count.
  if (mask == 0) return 0;
  return (narrow(value, bitWidth(mask)) << lowestBit(mask)) & mask;
}

bool contiguous(uint32_t mask) {
  if (mask == 0) return false;
  uint32_t shifted = mask >> lowestBit(mask);
  // Adding one to a run of ones clears it all: 0b111 + 1 = 0b1000 shares no bit. A gap leaves one
  // behind: 0b101 + 1 = 0b110 still shares 0b100.
  return (shifted & (shifted + 1u)) == 0;
}

}  // namespace

bool validMasks(const ChannelMasks& masks, unsigned bitCount) {
  uint32_t limit = bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1u;
  for (uint32_t mask : {masks.red, masks.green, masks.blue}) {
    if (!contiguous(mask) || (mask & ~limit) != 0) return false;
  }
  return (masks.red & masks.green) == 0 && (masks.red & masks.blue) == 0 &&
         (masks.green & masks.blue) == 0;
}

uint32_t rowBytes(int width, unsigned bitCount, uint32_t align) {
  if (width <= 0) return 0;
  // The product is taken in 64 bits so that a large width cannot wrap before the range test. Ten
  // pixels at 24 bits are 240 bits, which round up to 8 units of 32 bits, or 32 bytes.
  uint64_t bits = static_cast<uint64_t>(width) * bitCount;
  uint64_t alignBits = static_cast<uint64_t>(align) * 8u;
  uint64_t bytes = (bits + alignBits - 1u) / alignBits * align;
  return bytes > 0x7FFFFFFFu ? 0u : static_cast<uint32_t>(bytes);
}

uint32_t readRaw(const PixelView& view, int x, int y) {
  const uint8_t* row = view.row(y);
  const uint32_t ux = static_cast<uint32_t>(x);
  switch (view.bitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. At 4 bits the even pixel
      // likewise has the high half.
      return (row[ux >> 3] >> (7u - (ux & 7u))) & 1u;
    case 4:
      return (row[ux >> 1] >> ((ux & 1u) != 0 ? 0u : 4u)) & 0xFu;
    case 8:
      return row[ux];
    case 16:
      // Bytes are joined low first by hand, so neither the host's byte order nor the row's
      // alignment matters.
      return row[2 * ux] | (static_cast<uint32_t>(row[2 * ux + 1]) << 8);
    case 24:
      return row[3 * ux] | (static_cast<uint32_t>(row[3 * ux + 1]) << 8) |
             (static_cast<uint32_t>(row[3 * ux + 2]) << 16);
    case 32:
      return row[4 * ux] | (static_cast<uint32_t>(row[4 * ux + 1]) << 8) |
             (static_cast<uint32_t>(row[4 * ux + 2]) << 16) |
             (static_cast<uint32_t>(row[4 * ux + 3]) << 24);
    default:
      return 0;
  }
}

void writeRaw(const PixelView& view, int x, int y, uint32_t raw) {
  uint8_t* row = view.row(y);
  const uint32_t ux = static_cast<uint32_t>(x);
  switch (view.bitCount) {
    case 1: {
      uint32_t bit = 7u - (ux & 7u);
      // Pixels sharing the byte must survive, so only this pixel's bit is cleared and replaced.
      row[ux >> 3] = static_cast<uint8_t>((row[ux >> 3] & ~(1u << bit)) | ((raw & 1u) << bit));
      break;
    }
    case 4: {
      uint32_t shift = (ux & 1u) != 0 ? 0u : 4u;
      row[ux >> 1] =
          static_cast<uint8_t>((row[ux >> 1] & ~(0xFu << shift)) | ((raw & 0xFu) << shift));
      break;
    }
    case 8:
      row[ux] = static_cast<uint8_t>(raw);
      break;
    case 16:
      row[2 * ux] = static_cast<uint8_t>(raw);
      row[2 * ux + 1] = static_cast<uint8_t>(raw >> 8);
      break;
    case 24:
      row[3 * ux] = static_cast<uint8_t>(raw);
      row[3 * ux + 1] = static_cast<uint8_t>(raw >> 8);
      row[3 * ux + 2] = static_cast<uint8_t>(raw >> 16);
      break;
    case 32:
      row[4 * ux] = static_cast<uint8_t>(raw);
      row[4 * ux + 1] = static_cast<uint8_t>(raw >> 8);
      row[4 * ux + 2] = static_cast<uint8_t>(raw >> 16);
      row[4 * ux + 3] = static_cast<uint8_t>(raw >> 24);
      break;
    default:
      break;
  }
}

uint32_t rawToRgb(const PixelView& view, uint32_t raw) {
  switch (view.bitCount) {
    case 1:
    case 4:
    case 8:
      // An index past the table reads as black rather than beyond the array.
      return raw < view.colourCount ? view.colours[raw] : 0u;
    case 24:
      return raw & 0xFFFFFFu;  // blue, green, red in memory
    case 16:
    case 32:
      return rgbOf(channelOf(raw, view.masks.red), channelOf(raw, view.masks.green),
                   channelOf(raw, view.masks.blue));
    default:
      return 0;
  }
}

uint32_t rgbToRaw(const PixelView& view, uint32_t rgb) {
  switch (view.bitCount) {
    case 1:
    case 4:
    case 8:
      return nearestColour(view.colours, view.colourCount, rgb);
    case 24:
      return rgb & 0xFFFFFFu;
    case 16:
    case 32:
      // Bits outside the three masks are stored as zero.
      return channelTo(redOf(rgb), view.masks.red) | channelTo(greenOf(rgb), view.masks.green) |
             channelTo(blueOf(rgb), view.masks.blue);
    default:
      return 0;
  }
}

uint32_t nearestColour(const uint32_t* colours, uint32_t count, uint32_t rgb) {
  uint32_t best = 0;
  uint32_t bestDistance = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t dr = static_cast<int32_t>(redOf(colours[i])) - static_cast<int32_t>(redOf(rgb));
    int32_t dg = static_cast<int32_t>(greenOf(colours[i])) - static_cast<int32_t>(greenOf(rgb));
    int32_t db = static_cast<int32_t>(blueOf(colours[i])) - static_cast<int32_t>(blueOf(rgb));
    uint32_t distance = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
    // The strict comparison keeps the lowest index on ties. The largest distance, 3 * 255 * 255 =
    // 195075, is below the starting value, so entry 0 is taken first; an empty table also answers
    // 0.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return best;
}

uint32_t reduceChannel(uint32_t value, unsigned bits) {
  // bits must not exceed 8, or the unsigned subtraction wraps.
  return widen((value & 0xFFu) >> (8 - bits), bits);
}

}  // namespace winsim
