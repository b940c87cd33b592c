// The device level's query and control codes; every other code goes on to
// the renderer level kept at open.
#include "driver/codes.h"
#include "driver/device.h"
#include "driver/primitive_installer.h"
#include "driver/state.h"
#include "raster/zbuffer.h"

namespace {

const char kDeviceType[] = "Windows";

// The largest Image of the host's rasters, or false for an empty list.
bool largestRaster(int32_t* width, int32_t* height) {
  // An empty list answers false; a list whose rasters all lack an image answers true with 0 x 0.
  const HostContext* host = driverState.host;
  if (!host || !host->firstRaster) return false;
  *width = 0;
  *height = 0;
  for (const Raster* raster = host->firstRaster; raster; raster = raster->next) {
    const Image* image = raster->image;
    if (!image) continue;
    // Width and height grow independently, so 640 x 200 and 320 x 480 give 640 x 480, which covers
    // both rasters though neither has that size.
    if (image->imageWidth > *width) *width = image->imageWidth;
    if (image->imageHeight > *height) *height = image->imageHeight;
  }
  return true;
}

// The order protects drawing: the buffer is obtained before the depth operations go into the
// slots, and the plain operations are back before it is freed. When the buffer cannot be had, the
// slots and zBufferEnabled stay as they were and the answer is 0.
int32_t switchDepthBuffering(int32_t value) {
  DriverState& s = driverState;
  const bool on = value != 0;
  // Both sides are reduced to on or off, so asking for the present state succeeds without
  // allocating or reinstalling, whatever nonzero value is passed.
  if ((s.zBufferEnabled != 0) == on) return 1;
  if (on) {
    int32_t width = 0;
    int32_t height = 0;
    // Without rasters there is no size to allocate for, so the switch goes on with no buffer made
    // here.
    if (largestRaster(&width, &height) && !replaceZBuffer(width, height)) return 0;
    if (s.host) installPrimitives(hostDevice(), 1);
    s.zBufferEnabled = 1;
    return 1;
  }
  if (s.host) installPrimitives(hostDevice(), 0);
  freeZBuffer();
  s.zBufferEnabled = 0;
  return 1;
}

// Only stores the size in the raster's backing. The size must match the record exactly, and a
// raster without driver storage is refused because there is no backing to hold the request.
int32_t setStretch(const void* data, int32_t size) {
  if (size != static_cast<int32_t>(sizeof(StretchRequest)) || !data) return 0;
  const auto* request = static_cast<const StretchRequest*>(data);
  if (!request->raster || !request->raster->image || !request->raster->image->backing) return 0;
  RasterBacking* backing = request->raster->image->backing;
  backing->stretchWidth = request->width;
  backing->stretchHeight = request->height;
  return 1;
}

}  // namespace

int32_t deviceQuery(int32_t code, void* out, int32_t size) {
  const DriverState& s = driverState;
  int32_t value = 0;
  bool answered = true;
  switch (code) {
    case kQueryPaletteDevice:
      value = s.paletteDevice ? 1 : 0;
      break;
    case kQueryPaletteHandle:
      answered = s.paletteDevice != 0;
      // Handles and pointers fit the 32-bit result because the record layouts pin pointers to four
      // bytes.
      value = static_cast<int32_t>(reinterpret_cast<uintptr_t>(s.paletteHandle));
      break;
    case kQueryPaletteSize:
    case kQueryFirstHostEntry:
    case kQueryLastHostEntry:
      // Palette size, first and last entry the host may set.
      answered = s.indexedRaster != 0;
      value = code == kQueryPaletteSize ? 256 : (code == kQueryFirstHostEntry ? 10 : 245);
      break;
    case kQueryDeviceType:
      value = static_cast<int32_t>(reinterpret_cast<uintptr_t>(kDeviceType));
      break;
    case kQueryDepthBuffering:
      value = s.zBufferEnabled;
      break;
    case kQueryMemoryDib:
    case kQueryMemoryDibAgain:
      value = s.outputMode == kOutputMemoryDib ? 1 : 0;
      break;
    case kQueryWinG:
      value = s.outputMode == kOutputWinG ? 1 : 0;
      break;
    case kQueryPaletteBackground:
      answered = s.paletteDevice != 0;
      value = s.paletteBackground;
      break;
    default:
      // Before the second-stage open has chained the renderer's query, previousQuery is null and
      // an unknown code answers 0.
      return s.previousQuery ? s.previousQuery(code, out, size) : 0;
  }
  // Code 16 takes the size as unsigned, the others as signed; with no
  // place to write there is no room at all.
  const bool room = code == kQueryDepthBuffering ? static_cast<uint32_t>(size) >= 4 : size >= 4;
  // A refused query leaves the host's variable untouched.
  if (!answered || !room || !out) return 0;
  *static_cast<int32_t*>(out) = value;
  return 1;
}

int32_t deviceControl(int32_t code, int32_t value, void* data, int32_t size) {
  DriverState& s = driverState;
  switch (code) {
    case kControlDepthBuffering:
      return switchDepthBuffering(value);
    case kControlStretch:
      return setStretch(data, size);
    case kControlPaletteBackground:
      if (!s.paletteDevice) return 0;
      s.paletteBackground = value;
      return 1;
    case kControlRequestDepth:
      if (value != 8 && value != 16) return 0;
      // This touches neither the current rasters nor the output mode; decideDepthAndMode reads it,
      // and resetForOpen leaves it in place, so it holds for later opens too.
      s.requestedDepth = value;
      return 1;
    default:
      return s.previousControl ? s.previousControl(code, value, data, size) : 0;
  }
}
