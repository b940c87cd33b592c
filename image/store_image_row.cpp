// storeImageRow and emitResampledRow: expanded rows into the host's Image,
// copied as they are or box-filtered on the fly to the texture size.
//
// Resampling folds each source row into column sums: a horizontal box filter
// gives H[c] per destination column (a component times its 16.16 coverage),
// and H is added into V, weighted by how much of the current destination
// row the source row covers. A destination row is written as soon as the
// rows covering it have arrived. A strip of k square frames (height k times
// the width) keeps its frames: each becomes its own texture-sized square.
//
// Sizes come from the host: every block size is checked, steps stay within
// 16.16 (sources up to 32767 pixels on a side), and rows and columns outside
// the Image are never written.
#include <cstring>

#include "driver/heap.h"
#include "driver/state.h"
#include "image/image_row.h"
#include "image/import.h"

namespace {

constexpr int32_t kRgbDepth = 24;
constexpr int32_t kOne = 0x10000;           // 1.0 in 16.16
constexpr int32_t kMaxSumColumns = 256;     // entries of the column sums
constexpr int32_t kMaxSourceSide = 0x7FFF;  // keeps side << 16 in 32 bits

int64_t roundTo8_8(int64_t value) { return (value + 128) >> 8; }

// A zero-filled block of `rowBytes` x `rows` bytes into `pixels`, or null
// pixels when the size is impossible or the block cannot be had.
void allocatePixels(Image* image, int64_t rowBytes, int64_t rows) {
  uint32_t bytes = 0;
  if (rowBytes <= 0 || rows <= 0 || !checkedSize(rowBytes, rows, &bytes)) return;
  image->pixels = static_cast<uint8_t*>(heapAllocZeroed(bytes));
}

void setUpDirect(int32_t width, int32_t height, Image* image) {
  const int64_t stride = (static_cast<int64_t>(image->imageDepth) * width / 8 + 3) & ~int64_t{3};
  if (width <= 0 || height <= 0 || stride <= 0 || stride > INT32_MAX) return;
  image->imageHeight = height;
  image->imageWidth = width;
  image->stride = static_cast<int32_t>(stride);
  allocatePixels(image, stride, height);
}

void setUpResampled(int32_t width, int32_t height, Image* image) {
  const DeviceRecord* device = hostDevice();
  const int32_t sw = device->textureWidth;
  const int32_t sh = device->textureHeight;
  if (sw < 1 || sw > kMaxSumColumns || sh < 1 || sh > kMaxSourceSide || width < 1 ||
      width > kMaxSourceSide || height < 1 || height > kMaxSourceSide) {
    return;
  }
  ResampleState& state = driverState.resample;
  const int64_t aspect = (int64_t{height} << 16) / width;
  const int64_t stride = (3 * sw + 3) & ~3;
  if ((aspect & 0xFFFF) == 0 && aspect > kOne) {
    const int64_t frames = aspect >> 16;
    if (sw * frames > INT32_MAX) return;
    image->imageWidth = sw;
    image->imageHeight = static_cast<int32_t>(sw * frames);
    image->stride = static_cast<int32_t>(stride);
    allocatePixels(image, sw * stride, frames);
    state.yStep = static_cast<int32_t>((int64_t{height} << 16) / (sh * frames));
    state.rowStep = static_cast<int32_t>(sh * aspect / height);
  } else {
    image->imageWidth = sw;
    image->imageHeight = sh;
    image->stride = static_cast<int32_t>(stride);
    allocatePixels(image, stride, sh);
    state.yStep = static_cast<int32_t>((int64_t{height} << 16) / sh);
    state.rowStep = static_cast<int32_t>((int64_t{sh} << 16) / height);
  }
  state.xStep = static_cast<int32_t>((int64_t{width} << 16) / sw);
  const int64_t xScale = static_cast<int64_t>(static_cast<double>(sw) * 65536.0) / width;
  state.norm = roundTo8_8(xScale) * roundTo8_8(state.rowStep);
  state.outRow = 0;
  state.vpos = 0;
  state.columns = sw;
  state.sourceWidth = width;
  std::memset(state.sumRed, 0, sizeof state.sumRed);
  std::memset(state.sumGreen, 0, sizeof state.sumGreen);
  std::memset(state.sumBlue, 0, sizeof state.sumBlue);
}

void storeDirect(const uint8_t* buffer, int32_t count, int32_t height, int32_t row, Image* image,
                 int32_t flags) {
  const int32_t target = (flags & kImportBottomUp) ? height - 1 - row : row;
  if (target < 0 || target >= image->imageHeight) return;
  const int32_t pixels = count < image->imageWidth ? count : image->imageWidth;
  if (pixels <= 0) return;
  const size_t bytes = static_cast<size_t>(pixels) * (image->imageDepth == kRgbDepth ? 3 : 1);
  std::memcpy(imageRow(image, target), buffer, bytes);
}

// Sums of one source row per destination column, per channel.
struct RowSums {
  int64_t red[kMaxSumColumns];
  int64_t green[kMaxSumColumns];
  int64_t blue[kMaxSumColumns];
};

// Each destination column covers source columns [x0, x1) in 16.16; partly
// covered pixels count by their covered fraction.
void filterRow(const uint8_t* rgb, const ResampleState& state, RowSums* sums) {
  int32_t x0 = 0;
  for (int32_t c = 0; c < state.columns; ++c) {
    const int32_t x1 = x0 + state.xStep;
    int32_t p = x0 >> 16;
    const int32_t end = x1 >> 16;
    if (p == end) {
      const int64_t weight = x1 - x0;
      const uint8_t* pixel = rgb + 3 * p;
      sums->red[c] = pixel[0] * weight;
      sums->green[c] = pixel[1] * weight;
      sums->blue[c] = pixel[2] * weight;
    } else {
      int64_t red = 0, green = 0, blue = 0;
      if (const int32_t fraction = x0 & 0xFFFF) {
        const int64_t weight = kOne - fraction;
        const uint8_t* pixel = rgb + 3 * p;
        red = pixel[0] * weight;
        green = pixel[1] * weight;
        blue = pixel[2] * weight;
        ++p;
      }
      // Whole pixels: plain sums, weighted once.
      int32_t wholeRed = 0, wholeGreen = 0, wholeBlue = 0;
      for (const uint8_t* pixel = rgb + 3 * p; p < end; ++p, pixel += 3) {
        wholeRed += pixel[0];
        wholeGreen += pixel[1];
        wholeBlue += pixel[2];
      }
      red += int64_t{wholeRed} << 16;
      green += int64_t{wholeGreen} << 16;
      blue += int64_t{wholeBlue} << 16;
      if (const int32_t fraction = x1 & 0xFFFF) {
        const uint8_t* pixel = rgb + 3 * end;
        red += pixel[0] * int64_t{fraction};
        green += pixel[1] * int64_t{fraction};
        blue += pixel[2] * int64_t{fraction};
      }
      sums->red[c] = red;
      sums->green[c] = green;
      sums->blue[c] = blue;
    }
    x0 = x1;
  }
}

// V := H x weight, or V += H x weight when `add`; the weight is in 8.8.
void foldRow(const RowSums& sums, int64_t weight, bool add, ResampleState* state) {
  for (int32_t c = 0; c < state->columns; ++c) {
    const int64_t red = roundTo8_8(sums.red[c]) * weight;
    const int64_t green = roundTo8_8(sums.green[c]) * weight;
    const int64_t blue = roundTo8_8(sums.blue[c]) * weight;
    state->sumRed[c] = add ? state->sumRed[c] + red : red;
    state->sumGreen[c] = add ? state->sumGreen[c] + green : green;
    state->sumBlue[c] = add ? state->sumBlue[c] + blue : blue;
  }
}

void addRow(const RowSums& sums, ResampleState* state) {
  for (int32_t c = 0; c < state->columns; ++c) {
    state->sumRed[c] += sums.red[c];
    state->sumGreen[c] += sums.green[c];
    state->sumBlue[c] += sums.blue[c];
  }
}

int32_t resampleRow(const uint8_t* buffer, int32_t count, int32_t height, int32_t row, Image* image,
                    int32_t flags) {
  ResampleState& state = driverState.resample;
  // The sums read 3 bytes per pixel over the width the steps were made for.
  if (image->imageDepth != kRgbDepth || count != state.sourceWidth) return 0;
  RowSums sums;
  filterRow(buffer, state, &sums);
  const int64_t t = int64_t{state.vpos} + state.rowStep;
  if (t < kOne) {
    addRow(sums, &state);
    state.vpos = static_cast<int32_t>(t);
  } else {
    const int64_t yWeight = roundTo8_8(state.yStep);
    const int32_t fill = kOne - state.vpos;
    const int64_t w = yWeight * roundTo8_8(fill);
    if (w != 0) foldRow(sums, roundTo8_8(w), true, &state);
    emitResampledRow(state.outRow, image, flags);
    ++state.outRow;
    int32_t rest = state.rowStep - fill;
    if (rest >= kOne) {
      // This source row alone covers whole destination rows.
      foldRow(sums, yWeight, false, &state);
      const int32_t rows = rest >> 16;
      rest -= rows << 16;
      for (int32_t i = 0; i < rows; ++i) {
        emitResampledRow(state.outRow, image, flags);
        ++state.outRow;
      }
    }
    const int64_t carried = roundTo8_8(rest) * yWeight;
    foldRow(sums, carried != 0 ? roundTo8_8(carried) : 0, false, &state);
    state.vpos = rest;
  }
  if (row == height - 1 && state.outRow != image->imageHeight) {
    emitResampledRow(state.outRow, image, flags);
  }
  return 1;
}

}  // namespace

void emitResampledRow(int32_t row, Image* image, int32_t flags) {
  const ResampleState& state = driverState.resample;
  const int32_t target = (flags & kImportBottomUp) ? image->imageHeight - 1 - row : row;
  if (target < 0 || target >= image->imageHeight) return;
  const int32_t columns = image->imageWidth < kMaxSumColumns ? image->imageWidth : kMaxSumColumns;
  const int64_t n = roundTo8_8(state.norm);
  uint8_t* out = imageRow(image, target);
  for (int32_t i = 0; i < columns; ++i, out += 3) {
    const int64_t red = (roundTo8_8(state.sumRed[i]) * n) >> 16;
    const int64_t green = (roundTo8_8(state.sumGreen[i]) * n) >> 16;
    const int64_t blue = (roundTo8_8(state.sumBlue[i]) * n) >> 16;
    out[0] = static_cast<uint8_t>(red < 255 ? red : 255);
    out[1] = static_cast<uint8_t>(green < 255 ? green : 255);
    out[2] = static_cast<uint8_t>(blue < 255 ? blue : 255);
  }
}

int32_t storeImageRow(const uint8_t* buffer, int32_t count, int32_t height, int32_t row,
                      Image* image, int32_t flags) {
  const bool resample = (flags & kImportScale) != 0;
  if (!image->pixels) {
    // Only a 24-bit Image can take resampled rows: the sums read RGB triples.
    if (!resample) {
      setUpDirect(count, height, image);
    } else if (image->imageDepth == kRgbDepth) {
      setUpResampled(count, height, image);
    }
  }
  if (!image->pixels) return 0;
  if (resample) return resampleRow(buffer, count, height, row, image, flags);
  storeDirect(buffer, count, height, row, image, flags);
  return 1;
}
