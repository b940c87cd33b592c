/*
 * Points both primitive tables at the 8-bit drawing operations and sets the matching depth clear;
 * with depth off, both tables hold the same plain operations.
 */
#include "driver/primitive_installer.h"

#include "driver/device.h"
#include "driver/state.h"
#include "render/primitive_ops.h"

int32_t installPrimitives(DeviceRecord* record, int32_t depthOn) {
  // Runs before the depth checks, so it changes even when 0 is returned.
  record->clearDepthRect = depthOn ? driverState.savedClearDepthRect : idleDepthClear;
  // 1-bit rasters draw nothing; 16-bit rasters have no drawing operations.
  if (driverState.rasterDepth == 1) return 1;
  if (driverState.rasterDepth != 8) return 0;
  for (const PrimitiveOperation& operation : PrimitiveOperations) {
    record->depthPrimitives[operation.slot] = depthOn ? operation.depth : operation.plain;
    record->plainPrimitives[operation.slot] = operation.plain;
  }
  return 1;
}
