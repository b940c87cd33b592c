// The second-stage open of both devices and the probe that shares its
// decisions.
#include "colour/gamma.h"
#include "colour/palette.h"
#include "colour/shade.h"
#include "driver/codes.h"
#include "driver/device.h"
#include "driver/display.h"
#include "driver/logical_palette.h"
#include "driver/primitive_installer.h"
#include "driver/release.h"
#include "driver/renderer_open.h"
#include "driver/state.h"
#include "driver/wing_binding.h"
#include "perspective/perspective_tables.h"
#include "raster/raster_ops.h"
#include "raster/read_bitmap.h"
#include "raster/show.h"

namespace {

constexpr float kGammaOption = 2.2f;
constexpr float kLinearGamma = 1.0f;

// Everything an open decides starts again; the requested depth and the
// depth-buffer switch are the host's and outlive the open.
void resetForOpen(int32_t wantWinG) {
  DriverState& s = driverState;
  s.paletteHandle = nullptr;
  s.versionClass = 0;
  s.outputMode = 0;
  s.forceMemoryDib = 0;
  s.gammaOption = 0;
  s.keepDepth16 = 0;
  s.orientation = 0;
  s.paletteBackground = 0;
  s.paletteDevice = 1;
  s.indexedRaster = 1;
  s.displayDepth = 8;
  s.rasterDepth = 8;
  s.wantWinG = wantWinG;
}

int32_t openDisplay(DeviceRecord* record, int32_t optionCount, OpenOption* options) {
  DriverState& s = driverState;
  if (!BuildPerspectiveTables()) return 0;
  s.versionClass = versionClassOf(GetVersion());
  if (s.versionClass == 0) return 0;
  if (optionCount > 0) processOpenOptions(optionCount, options);
  if (!decideDepthAndMode()) return 0;
  s.indexedRaster = s.rasterDepth <= 8 ? 1 : 0;
  setGamma(s.gammaOption ? kGammaOption : kLinearGamma);
  if (s.indexedRaster) capturePalette();
  if (!openRenderer(record, s.rasterDepth)) return 0;
  if (s.paletteDevice) {
    s.paletteHandle = createLogicalPalette();
    if (!s.paletteHandle) return 0;
  }
  return 1;
}

void writeModeSlots(DeviceRecord* record) {
  switch (driverState.outputMode) {
    case kOutputMemoryDib:
      record->rasterCreate = rasterCreateMemoryDib;
      record->rasterDestroy = rasterDestroyMemoryDib;
      record->rasterShow = rasterShowMemoryDib;
      record->paletteChanged = paletteChangedMemoryDib;
      break;
    case kOutputDibSection:
      record->rasterCreate = rasterCreateDibSection;
      record->rasterDestroy = rasterDestroyDibSection;
      record->rasterShow = rasterShowDibSection;
      record->paletteChanged = paletteChangedDibSection;
      break;
    default:
      record->rasterCreate = rasterCreateWinG;
      record->rasterDestroy = rasterDestroyWinG;
      record->rasterShow = rasterShowWinG;
      record->paletteChanged = paletteChangedWinG;
      break;
  }
}

// The device level over the renderer level: the renderer's query, control
// and render begin are kept for chaining before the device's replace them.
int32_t writeDeviceSlots(DeviceRecord* record) {
  DriverState& s = driverState;
  writeModeSlots(record);
  record->textureWidth = 128;
  record->textureHeight = 128;
  record->slot576 = idleOperationWith;
  record->slot584 = idleOperation;
  s.previousQuery = record->deviceQuery;
  record->deviceQuery = deviceQuery;
  s.previousControl = record->deviceControl;
  record->deviceControl = deviceControl;
  s.previousRenderBegin = record->renderBegin;
  record->renderBegin = deviceRenderBegin;
  record->readBitmap = readBitmap;
  record->setPaletteEntries = setPaletteEntries;
  record->getPaletteEntries = getPaletteEntries;
  record->fillRect = fillRect;
  s.savedClearDepthRect = clearDepthRect;
  record->clearDepthRect = clearDepthRect;
  return installPrimitives(record, s.zBufferEnabled);
}

// A failed open leaves the host no close to call, so what it built goes at
// once: everything but the logical palette, which the device-level slots it
// may leave behind (raster creation and show, query 4) use, and a WinG
// library a probe bound before it, which stays as for any device not shown
// through WinG (a binding of this open replacing it stands in for it).
// Slots left in the record that reach a released table find it absent.
void releaseFailedOpen(bool winGBoundBefore) {
  FreePerspectiveTables();
  releaseRendererTables();
  if (winGBoundBefore) {
    driverState.winGBoundByOpen = 0;
  } else {
    unbindWinG();
  }
}

int32_t openDevice(DeviceRecord* record, int32_t optionCount, OpenOption* options,
                   int32_t wantWinG) {
  // Whatever an earlier open left is released before DriverState forgets
  // it, its WinG binding too; one a probe made stays until a close in mode 3
  // or a new binding replaces it.
  releaseDeviceResources(driverState.winGBoundByOpen != 0);
  resetForOpen(wantWinG);
  const bool winGBoundBefore = driverState.WinGLibrary != nullptr;
  const bool opened = openDisplay(record, optionCount, options) != 0;
  // Mode 3 is chosen only by a binding this open made.
  if (driverState.outputMode == kOutputWinG) driverState.winGBoundByOpen = 1;
  if (!opened || !writeDeviceSlots(record)) {
    releaseFailedOpen(winGBoundBefore);
    return 0;
  }
  record->deviceOpen = nullptr;
  record->deviceClose = deviceClose;
  rebuildShadeTables();
  return 1;
}

}  // namespace

int32_t deviceOpenGdi(DeviceRecord* record, int32_t, int32_t optionCount, OpenOption* options) {
  return openDevice(record, optionCount, options, 0);
}

int32_t deviceOpenWinG(DeviceRecord* record, int32_t, int32_t optionCount, OpenOption* options) {
  return openDevice(record, optionCount, options, 1);
}

int32_t deviceProbe(int32_t, int32_t, int32_t optionCount, OpenOption* options) {
  DriverState& s = driverState;
  s.versionClass = versionClassOf(GetVersion());
  if (s.versionClass == 0) return 0;
  if (optionCount > 0) processOpenOptions(optionCount, options);
  if (!decideDepthAndMode()) return 0;
  if (s.outputMode == kOutputWinG) s.winGBoundByOpen = 0;
  return s.rasterDepth == 8 ? 1 : 0;
}
