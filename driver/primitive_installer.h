// Fills the two primitive tables of the DeviceRecord and its depth clear,
// with or without depth buffering.
#ifndef ZADI_DRIVER_PRIMITIVE_INSTALLER_H
#define ZADI_DRIVER_PRIMITIVE_INSTALLER_H

#include "driver/records.h"

// 1, or 0 when there are no drawing operations for the raster depth.
int32_t installPrimitives(DeviceRecord* record, int32_t depthOn);

#endif
