// Output mode 2: the raster is a DIB section selected into its own memory DC,
// copied with BitBlt or, stretched, StretchBlt.
#include "raster/show.h"
#include "raster/show_stretch.h"

int32_t rasterShowDibSection(Raster* raster, PixelRect* rect, HDC dc) {
  // Nothing to draw, but the host may be about to touch the section's pixels:
  // finish GDI's batched drawing first.
  if (showRectIsEmpty(rect)) return GdiFlush();
  const RasterBacking* backing = shownBacking(raster);
  if (!backing) return 0;
  selectShowPalette(dc);
  HDC source = backing->dc;
  const ShowDestination to = showDestination(raster, rect);
  if (to.stretched) {
    return StretchBlt(dc, to.x, to.y, to.width, to.height, source, rect->x, rect->y, rect->width,
                      rect->height, SRCCOPY);
  }
  // BitBlt's own result, 0 on failure: the last-error code would read as success.
  return BitBlt(dc, to.x, to.y, rect->width, rect->height, source, rect->x, rect->y, SRCCOPY);
}
