// Storage kept as a bitmap selected into its own memory DC (modes 2 and 3):
// the selection that completes a creation, and the release that undoes it.
#include "driver/heap.h"
#include "raster/storage.h"

int32_t keepBitmapInDc(HDC dc, HBITMAP bitmap, void* bits, uint8_t* header,
                       RasterBacking* backing) {
  HGDIOBJ previous = bitmap && bits ? SelectObject(dc, bitmap) : nullptr;
  if (!previous) {
    if (bitmap) DeleteObject(bitmap);
    heapFree(header);
    DeleteDC(dc);
    return 0;
  }
  backing->dc = dc;
  backing->bits = static_cast<uint8_t*>(bits);
  backing->bitmapInfo = reinterpret_cast<BITMAPINFO*>(header);
  backing->bitmap = bitmap;
  backing->previousBitmap = previous;
  return 1;
}

void releaseBitmapInDc(RasterBacking* backing) {
  SelectObject(backing->dc, backing->previousBitmap);
  // The DC goes before the bitmap: should the selection above have failed,
  // the bitmap is still selected and could not be deleted while the DC lives.
  DeleteDC(backing->dc);
  DeleteObject(backing->bitmap);
  heapFree(backing->bitmapInfo);
}
