#include "raster/zbuffer.h"

#include "driver/heap.h"
#include "driver/state.h"

namespace {

// A block of width x rows entries (not cleared) and its pitch, or null when
// the size does not fit in 32 bits or the heap refuses.
uint32_t* allocZBuffer(int32_t width, int32_t rows, uint32_t* pitch) {
  uint32_t bytes = 0;
  if (!checkedSize(width, 4, pitch) || !checkedSize(*pitch, rows, &bytes)) return nullptr;
  return static_cast<uint32_t*>(heapAlloc(bytes));
}

void installZBuffer(uint32_t* block, uint32_t pitch, int32_t rows) {
  driverState.zBuffer = block;
  driverState.zBufferPitch = static_cast<int32_t>(pitch);
  driverState.zBufferRows = rows;
}

}  // namespace

int32_t replaceZBuffer(int32_t width, int32_t rows) {
  freeZBuffer();
  uint32_t pitch = 0;
  uint32_t* block = allocZBuffer(width, rows, &pitch);
  if (!block) return 0;
  installZBuffer(block, pitch, rows);
  return 1;
}

int32_t growZBuffer(int32_t width, int32_t rows) {
  const int32_t haveWidth = driverState.zBufferPitch / 4;
  const int32_t haveRows = driverState.zBufferRows;
  if (width <= haveWidth && rows <= haveRows) return 1;
  // The larger block is had before the old one goes: rasters that already
  // exist keep their depth buffer when it cannot be had.
  uint32_t pitch = 0;
  const int32_t newRows = rows > haveRows ? rows : haveRows;
  uint32_t* block = allocZBuffer(width > haveWidth ? width : haveWidth, newRows, &pitch);
  if (!block) return 0;
  freeZBuffer();
  installZBuffer(block, pitch, newRows);
  return 1;
}

void freeZBuffer() {
  heapFree(driverState.zBuffer);
  driverState.zBuffer = nullptr;
  driverState.zBufferPitch = 0;
  driverState.zBufferRows = 0;
}
