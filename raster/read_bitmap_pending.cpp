// Bitmap reading is not built yet: the slot refuses every bitmap.
#include "raster/read_bitmap.h"

int32_t readBitmap(BitmapSource*, int32_t, Image*) { return 0; }
