// The device-level operations that the openers and the second-stage open
// place in the DeviceRecord.
#ifndef ZADI_DRIVER_DEVICE_H
#define ZADI_DRIVER_DEVICE_H

#include "driver/records.h"

// Second-stage opens: identical but for whether WinG is tried first.
int32_t deviceOpenGdi(DeviceRecord* record, int32_t ignored, int32_t optionCount,
                      OpenOption* options);
int32_t deviceOpenWinG(DeviceRecord* record, int32_t ignored, int32_t optionCount,
                       OpenOption* options);
// 1 when the device would open with 8-bit rasters; builds nothing.
int32_t deviceProbe(int32_t ignored1, int32_t ignored2, int32_t optionCount, OpenOption* options);

int32_t deviceQuery(int32_t code, void* out, int32_t size);
int32_t deviceControl(int32_t code, int32_t value, void* data, int32_t size);
// Releases everything the open built; always 0.
int32_t deviceClose(int32_t ignored);

// The slot fillers that do nothing.
void idleOperation();
void idleOperationWith(void* ignored);
void idleDepthClear(PixelRect* rect);
int32_t idlePrimitive(PolygonRecord* polygon, int32_t backFacing);

#endif
