/*
 * Maps a raster rectangle to its place in the window and readies the window DC's palette for the
 * show functions. Callers rule out an empty rectangle and a null backing first, since the stretch
 * code dereferences image and backing unchecked. The `stretched` flag returned with the
 * destination then picks their plain or stretching blit.
 */
#include "raster/show_stretch.h"

#include "driver/state.h"
#include "driver/wrap_arithmetic.h"

namespace {
// scale x value / base in 64 bits, then the low 32 bits: the 32-bit result
// wherever the product fits, and no overflow where it does not.
int32_t scaled(int32_t scale, int32_t value, int32_t base) {
  // Multiplying first keeps the fraction: 960 x 100 / 640 gives 150, while 960 / 640 truncated to
  // 1 would give 100.
  const int64_t quotient = static_cast<int64_t>(scale) * value / base;
  return static_cast<int32_t>(static_cast<uint32_t>(quotient));
}
}  // namespace

bool showRectIsEmpty(const PixelRect* rect) { return rect->width <= 0 || rect->height <= 0; }

int32_t firstNonPositiveExtent(const PixelRect* rect) {
  return rect->width <= 0 ? rect->width : rect->height;
}

void selectShowPalette(HDC dc) {
  if (!driverState.paletteDevice) return;
  if (SelectPalette(dc, driverState.paletteHandle, driverState.paletteBackground))
    RealizePalette(dc);
}

bool showIsStretched(const Raster* raster) {
  const RasterBacking* backing = raster->image->backing;
  const int32_t sw = backing->stretchWidth;
  const int32_t sh = backing->stretchHeight;
  if (sw == -1 || sh == -1) return false;
  // showDestination divides by both sizes, so a zero has to leave here as unstretched.
  if (raster->width == 0 || raster->height == 0) return false;
  return sw != raster->width && sh != raster->height;
}

ShowDestination showDestination(const Raster* raster, const PixelRect* rect) {
  if (!showIsStretched(raster)) {
    return {wrapAdd(rect->x, raster->windowX), wrapAdd(rect->y, raster->windowY), rect->width,
            rect->height, false};
  }
  const RasterBacking* backing = raster->image->backing;
  const int32_t sw = backing->stretchWidth;
  const int32_t sh = backing->stretchHeight;
  // The window offset is added after scaling, so it is itself never stretched.
  return {wrapAdd(scaled(sw, rect->x, raster->width), raster->windowX),
          wrapAdd(scaled(sh, rect->y, raster->height), raster->windowY),
          scaled(sw, rect->width, raster->width), scaled(sh, rect->height, raster->height), true};
}

UINT showColourUsage() { return driverState.paletteDevice ? DIB_PAL_COLORS : DIB_RGB_COLORS; }
