// Reading GDI bitmaps into the host's Images.
#ifndef ZADI_RASTER_READ_BITMAP_H
#define ZADI_RASTER_READ_BITMAP_H

#include "driver/records.h"

int32_t readBitmap(BitmapSource* source, int32_t flags, Image* image);

#endif
