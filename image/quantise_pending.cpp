// The depth-8 quantiser is not built yet: both conversions fail.
#include "image/quantise.h"

Image* quantiseImage(Image*, Image*, int32_t) { return nullptr; }
Image* extractIndexChannel(Image*, Image*) { return nullptr; }
