#include "raster/zbuffer.h"

#include "driver/heap.h"
#include "driver/state.h"

int32_t replaceZBuffer(int32_t width, int32_t rows) {
  freeZBuffer();
  uint32_t pitch = 0;
  uint32_t bytes = 0;
  if (!checkedSize(width, 4, &pitch) || !checkedSize(pitch, rows, &bytes)) return 0;
  auto* block = static_cast<uint32_t*>(heapAlloc(bytes));
  if (!block) return 0;
  driverState.zBuffer = block;
  driverState.zBufferPitch = static_cast<int32_t>(pitch);
  driverState.zBufferRows = rows;
  return 1;
}

int32_t growZBuffer(int32_t width, int32_t rows) {
  const int32_t haveWidth = driverState.zBufferPitch / 4;
  const int32_t haveRows = driverState.zBufferRows;
  if (width <= haveWidth && rows <= haveRows) return 1;
  return replaceZBuffer(width > haveWidth ? width : haveWidth, rows > haveRows ? rows : haveRows);
}

void freeZBuffer() {
  heapFree(driverState.zBuffer);
  driverState.zBuffer = nullptr;
  driverState.zBufferPitch = 0;
  driverState.zBufferRows = 0;
}
