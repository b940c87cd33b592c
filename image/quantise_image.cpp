// quantiseImage: an Image of indices into its own palette, or of 24-bit RGB,
// reduced to the device's palette indices.
//
// Colours are matched with the DeviceRecord's matchColour, as the host would
// match them. With gamma-decoded matching (flags bit 1) the query goes
// through GammaDecodeTable and so does the palette colour an error is taken
// against, while the accumulated colour stays in the source's own values.
//
// Error diffusion (flags bit 0) runs a serpentine scan: even rows left to
// right, odd rows right to left. Errors are kept per channel in 1/256 of a
// colour step; each pixel's error e (in sixteenths) goes 7e to the next
// pixel in scan order, and 3e, 5e and e to the pixels below-ahead, below and
// below-behind. Each error row has an entry either side of the image: edge
// sinks that take error but are never read.
#include "colour/match.h"
#include "driver/heap.h"
#include "image/image_destination.h"
#include "image/image_row.h"
#include "image/quantise.h"

namespace {

constexpr int32_t kDither = 0x1;
constexpr int32_t kLinearMatch = 0x2;
constexpr int32_t kMaxChannel = 0xFFFF;

struct ChannelError {
  int32_t red, green, blue;
};

// v / 16 rounded toward minus infinity: an arithmetic shift, written so that
// it is defined for negative values too.
int32_t sixteenths(int32_t v) { return v >= 0 ? v >> 4 : ~(~v >> 4); }

int32_t clampChannel(int32_t v) { return v < 0 ? 0 : v > kMaxChannel ? kMaxChannel : v; }

template <bool kLinear>
uint8_t matchedForm(uint8_t component) {
  if constexpr (kLinear) return driverState.GammaDecodeTable[component];
  return component;
}

// Without diffusion an indexed source needs one match per palette entry.
Image* remapIndices(const Image* source, Image* destination, bool linear, MatchColourFn match) {
  uint8_t remap[256];
  for (int32_t i = 0; i < 256; ++i) {
    const uint8_t* rgb = source->palette + 3 * i;
    uint8_t query[3] = {rgb[0], rgb[1], rgb[2]};
    if (linear) {
      for (uint8_t& component : query) component = driverState.GammaDecodeTable[component];
    }
    remap[i] = static_cast<uint8_t>(match(query));
  }
  for (int32_t y = 0; y < destination->imageHeight; ++y) {
    const uint8_t* in = imageRow(source, y);
    uint8_t* out = imageRow(destination, y);
    for (int32_t x = 0; x < destination->imageWidth; ++x) out[x] = remap[in[x]];
  }
  return destination;
}

// Error rows: `current` is read, `next` receives; both point at column 0 of
// a row of width + 2 entries.
struct ScanRow {
  const uint8_t* in;
  uint8_t* out;
  int32_t width;
  int32_t step;  // +1 left to right, -1 right to left
  const ChannelError* current;
  ChannelError* next;
};

template <bool kRgbSource, bool kDiffuse, bool kLinear>
void quantiseRow(const Image* source, const ScanRow& row, MatchColourFn match) {
  const int32_t a = row.step;
  int32_t x = a > 0 ? 0 : row.width - 1;
  ChannelError ahead = {0, 0, 0};
  for (int32_t i = 0; i < row.width; ++i, x += a) {
    const uint8_t* rgb = kRgbSource ? row.in + 3 * x : source->palette + 3 * row.in[x];
    int32_t red = rgb[0] << 8, green = rgb[1] << 8, blue = rgb[2] << 8;
    if constexpr (kDiffuse) {
      ahead.red += row.current[x].red;
      ahead.green += row.current[x].green;
      ahead.blue += row.current[x].blue;
      red = clampChannel(red + ahead.red);
      green = clampChannel(green + ahead.green);
      blue = clampChannel(blue + ahead.blue);
    }
    const uint8_t query[3] = {matchedForm<kLinear>(static_cast<uint8_t>(red >> 8)),
                              matchedForm<kLinear>(static_cast<uint8_t>(green >> 8)),
                              matchedForm<kLinear>(static_cast<uint8_t>(blue >> 8))};
    const int32_t k = match(query);
    row.out[x] = static_cast<uint8_t>(k);
    if constexpr (kDiffuse) {
      // Without a candidate there is no colour to take an error against.
      ChannelError e = {0, 0, 0};
      if (k >= 0) {
        const uint8_t index = static_cast<uint8_t>(k);
        e.red = sixteenths(red - (matchedForm<kLinear>(driverState.PaletteRed[index]) << 8));
        e.green = sixteenths(green - (matchedForm<kLinear>(driverState.PaletteGreen[index]) << 8));
        e.blue = sixteenths(blue - (matchedForm<kLinear>(driverState.PaletteBlue[index]) << 8));
      }
      ChannelError& below = row.next[x];
      ChannelError& belowAhead = row.next[x + a];
      ChannelError& belowBehind = row.next[x - a];
      belowAhead.red += 3 * e.red;
      belowAhead.green += 3 * e.green;
      belowAhead.blue += 3 * e.blue;
      below.red += 5 * e.red;
      below.green += 5 * e.green;
      below.blue += 5 * e.blue;
      belowBehind.red += e.red;
      belowBehind.green += e.green;
      belowBehind.blue += e.blue;
      ahead = {7 * e.red, 7 * e.green, 7 * e.blue};
    }
  }
}

using QuantiseRowFn = void (*)(const Image*, const ScanRow&, MatchColourFn);

// By source form, diffusion and gamma-decoded matching: one routine a row.
QuantiseRowFn rowRoutine(bool rgbSource, bool diffuse, bool linear) {
  static const QuantiseRowFn kRoutines[8] = {
      quantiseRow<false, false, false>, quantiseRow<false, false, true>,
      quantiseRow<false, true, false>,  quantiseRow<false, true, true>,
      quantiseRow<true, false, false>,  quantiseRow<true, false, true>,
      quantiseRow<true, true, false>,   quantiseRow<true, true, true>,
  };
  return kRoutines[(rgbSource ? 4 : 0) + (diffuse ? 2 : 0) + (linear ? 1 : 0)];
}

}  // namespace

Image* quantiseImage(Image* source, Image* destination, int32_t flags) {
  if (!setUpImageDestination(source, destination, 8)) return nullptr;
  const bool diffuse = (flags & kDither) != 0;
  const bool linear = (flags & kLinearMatch) != 0;
  const MatchColourFn match = hostDevice()->matchColour;
  if (!diffuse && source->imageDepth == 8) return remapIndices(source, destination, linear, match);

  const int32_t width = destination->imageWidth;
  const int32_t height = destination->imageHeight;
  // Two rows of width + 2 entries; a size that does not fit fails the
  // conversion like the destination block would.
  uint32_t bytes = 0;
  ChannelError* rows = nullptr;
  if (checkedSize(int64_t{width} + 2, 2 * static_cast<int64_t>(sizeof(ChannelError)), &bytes)) {
    rows = static_cast<ChannelError*>(heapAlloc(bytes));
  }
  if (!rows) {
    heapFree(destination->pixels);
    destination->pixels = nullptr;
    return nullptr;
  }
  ChannelError* current = rows + 1;
  ChannelError* next = rows + width + 3;
  for (int32_t x = -1; x <= width; ++x) current[x] = {0, 0, 0};

  const QuantiseRowFn quantise = rowRoutine(source->imageDepth == 24, diffuse, linear);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = -1; x <= width; ++x) next[x] = {0, 0, 0};
    const ScanRow row = {
        imageRow(source, y), imageRow(destination, y), width, (y & 1) ? -1 : 1, current, next};
    quantise(source, row, match);
    ChannelError* swap = current;
    current = next;
    next = swap;
  }
  heapFree(rows);
  return destination;
}
