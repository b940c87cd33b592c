// Operations for slots that must hold something callable but have nothing
// to do (or whose work is switched off, like the depth clear).
#include "driver/device.h"

void idleOperation() {}
void idleOperationWith(void*) {}
void idleDepthClear(PixelRect*) {}
int32_t idlePrimitive(PolygonRecord*, int32_t) { return 0; }
