// What every output mode's rasterShow shares: the empty-rectangle test, the
// palette selection in the window DC, and where in the window the rectangle
// lands, stretched or not.
#ifndef ZADI_RASTER_SHOW_STRETCH_H
#define ZADI_RASTER_SHOW_STRETCH_H

#include "driver/records.h"

struct ShowDestination {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  bool stretched;
};

// A rectangle with no width or no height draws nothing.
bool showRectIsEmpty(const PixelRect* rect);
// Of an empty rectangle: the first of rect.width, rect.height that is not positive.
int32_t firstNonPositiveExtent(const PixelRect* rect);
// On a palette display: selects the driver's palette into `dc` (in the
// background when `paletteBackground` says so) and realises it.
void selectShowPalette(HDC dc);
// Stretched when both stretch sizes are set (not -1) and each differs from
// the raster's own size; a raster of width or height 0 is never stretched.
bool showIsStretched(const Raster* raster);
ShowDestination showDestination(const Raster* raster, const PixelRect* rect);
// DIB_PAL_COLORS on a palette display, else DIB_RGB_COLORS.
UINT showColourUsage();
// The driver's storage record of a raster, or null for a raster whose pixels
// the host supplied: the driver has nothing of its own to show for it.
inline const RasterBacking* shownBacking(const Raster* raster) {
  return raster->image ? raster->image->backing : nullptr;
}

#endif
