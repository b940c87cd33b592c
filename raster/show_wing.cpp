// Output mode 3: the raster is a WinG bitmap in a WinG DC, copied with
// WinGBitBlt or, stretched, WinGStretchBlt.
#include "driver/state.h"
#include "raster/show.h"
#include "raster/show_stretch.h"

int32_t rasterShowWinG(Raster* raster, PixelRect* rect, HDC dc) {
  if (showRectIsEmpty(rect)) return firstNonPositiveExtent(rect);
  const RasterBacking* backing = shownBacking(raster);
  if (!backing) return 0;
  selectShowPalette(dc);
  HDC source = backing->dc;
  const ShowDestination to = showDestination(raster, rect);
  if (to.stretched) {
    return driverState.wing.stretchBlt(dc, to.x, to.y, to.width, to.height, source, rect->x,
                                       rect->y, rect->width, rect->height);
  }
  return driverState.wing.bitBlt(dc, to.x, to.y, rect->width, rect->height, source, rect->x,
                                 rect->y);
}
