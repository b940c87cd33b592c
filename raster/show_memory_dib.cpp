// Output mode 1: the raster is a packed bottom-up DIB in a heap block, drawn
// with SetDIBitsToDevice or, stretched, StretchDIBits.
#include "raster/show.h"
#include "raster/show_stretch.h"

int32_t rasterShowMemoryDib(Raster* raster, PixelRect* rect, HDC dc) {
  if (showRectIsEmpty(rect)) return firstNonPositiveExtent(rect);
  const RasterBacking* backing = shownBacking(raster);
  if (!backing) return 0;
  selectShowPalette(dc);
  const Image* image = raster->image;
  // Bottom-up rows: the source y counts from the bottom scan line.
  const int32_t sourceY =
      static_cast<int32_t>(static_cast<uint32_t>(image->imageHeight) -
                           static_cast<uint32_t>(rect->height) - static_cast<uint32_t>(rect->y));
  const ShowDestination to = showDestination(raster, rect);
  if (to.stretched) {
    return StretchDIBits(dc, to.x, to.y, to.width, to.height, rect->x, sourceY, rect->width,
                         rect->height, backing->bits, backing->bitmapInfo, showColourUsage(),
                         SRCCOPY);
  }
  return SetDIBitsToDevice(dc, to.x, to.y, static_cast<DWORD>(rect->width),
                           static_cast<DWORD>(rect->height), rect->x, sourceY, 0,
                           static_cast<UINT>(image->imageHeight), backing->bits,
                           backing->bitmapInfo, showColourUsage());
}
