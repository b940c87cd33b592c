#include "driver/release.h"

#include "colour/match.h"
#include "driver/heap.h"
#include "driver/state.h"
#include "driver/wing_binding.h"
#include "perspective/perspective_tables.h"
#include "platform/win32_api.h"
#include "raster/zbuffer.h"

namespace {
void releaseTableBlock(void** block, uint8_t** table) {
  heapFree(*block);
  *block = nullptr;
  *table = nullptr;
}
}  // namespace

void releaseRendererTables() {
  DriverState& s = driverState;
  releaseMatchTree();
  releaseTableBlock(&s.textureShadeTableBlock, &s.textureShadeTable);
  releaseTableBlock(&s.shadeTableBlock, &s.shadeTable);
  freeZBuffer();
  heapFree(s.reciprocalTable);
  s.reciprocalTable = nullptr;
}

void releaseDeviceResources(bool releaseWinG) {
  DriverState& s = driverState;
  FreePerspectiveTables();
  if (releaseWinG) unbindWinG();
  // Deleted whenever it exists: a probe after the open may have cleared
  // paletteDevice, and the handle must not outlive the device.
  if (s.paletteHandle) {
    DeleteObject(s.paletteHandle);
    s.paletteHandle = nullptr;
  }
  releaseRendererTables();
}
