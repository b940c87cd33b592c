/*
 * Readies the renderer for one pixel depth: it frees the tables of an earlier open, writes the
 * operation slots into the host's record, then allocates the tables that depth needs. The slots
 * are written before anything can fail, so a 0 result still leaves them changed. The tables are
 * held in driverState, where releaseRendererTables finds them, including those a failed open had
 * already obtained.
 */
#include "driver/renderer_open.h"

#include <cstring>

#include "colour/match.h"
#include "colour/palette.h"
#include "driver/device.h"
#include "driver/heap.h"
#include "driver/release.h"
#include "driver/state.h"
#include "image/convert.h"
#include "raster/raster_ops.h"
#include "raster/read_bitmap.h"
#include "render/primitive_ops.h"
#include "render/reciprocal_table.h"
#include "render/transform.h"

namespace {

// Renderer-level forms of the slots that the device level always replaces.
void rendererFillRect(Raster*, PixelRect*) {}
int32_t rendererReadBitmap(BitmapSource*, int32_t, Image*) { return 0; }
void rendererPaletteChanged(Raster*) {}

// Slots not named here, such as rasterCreate and rasterShow, keep what they held.
void writeRendererSlots(DeviceRecord* record, int32_t depth) {
  record->depth = depth;
  record->levelCount = 32;
  record->renderBegin = rendererRenderBegin;
  record->fillRect = rendererFillRect;
  record->copyRect = copyRect;
  record->clearDepthRect = idleDepthClear;
  record->convertImage = convertImage;
  record->readBitmap = rendererReadBitmap;
  record->copyRasterToImage = copyRasterToImage;
  // Only slots listed in PrimitiveOperations turn idle; installPrimitives walks the same list to
  // put in drawing operations.
  for (const PrimitiveOperation& operation : PrimitiveOperations) {
    record->plainPrimitives[operation.slot] = idlePrimitive;
    record->depthPrimitives[operation.slot] = idlePrimitive;
  }
  record->slot584 = idleOperation;
  record->colourToPixel = colourToPixel;
  record->pixelToColour = pixelToColour;
  record->shiftAddPixel = shiftAddPixel;
  record->deviceQuery = rendererQuery;
  record->deviceControl = rendererControl;
  record->releaseBlock = releaseBlock;
  record->paletteChanged = rendererPaletteChanged;
  record->matchColour = matchColour;
  record->transformVertices = transformVertices;
}

// Allocates a block 256 bytes larger than the readable extent and returns the
// table's 256-byte aligned start inside it; bytes past the table itself are
// zeroed. Null when the block cannot be had.
uint8_t* allocateAlignedTable(size_t tableBytes, void** block, size_t readableBytes = 0) {
  // With the default of 0 this makes the zeroed tail empty; otherwise the unsigned subtraction
  // below would wrap.
  if (readableBytes < tableBytes) readableBytes = tableBytes;
  *block = heapAlloc(readableBytes + kTableAlignment);
  if (!*block) return nullptr;
  const uintptr_t raw = reinterpret_cast<uintptr_t>(*block);
  // Rounds down, then adds a full 256, so the shift is 1 to 256 bytes and fits the extra space:
  // 0x1010 gives 0x1100 (shift 240), and 0x1000 also gives 0x1100 (shift 256).
  const uintptr_t aligned = (raw & ~static_cast<uintptr_t>(kTableAlignment - 1)) + kTableAlignment;
  uint8_t* table = static_cast<uint8_t*>(*block) + (aligned - raw);
  std::memset(table + tableBytes, 0, readableBytes - tableBytes);
  return table;
}

}  // namespace

int32_t openRenderer(DeviceRecord* record, int32_t depth) {
  DriverState& s = driverState;
  // Tables of an earlier open go first; the ZBuffer comes with the first raster.
  releaseRendererTables();
  s.rendererDepth = depth;
  writeRendererSlots(record, depth);

  static_assert(kReciprocalTableBytes == kReciprocalRows * kReciprocalColumns * sizeof(int32_t));
  s.reciprocalTable = static_cast<int32_t*>(heapAlloc(kReciprocalTableBytes));
  if (!s.reciprocalTable) return 0;
  fillReciprocalTable(s.reciprocalTable);

  switch (depth) {
    case 8:
      // The block pointer is kept beside the aligned table because only the block's own address
      // can be freed.
      s.textureShadeTable = allocateAlignedTable(
          kTextureShadeTableBytes8, &s.textureShadeTableBlock, kTextureShadeTableReadableBytes8);
      if (!s.textureShadeTable) return 0;
      s.shadeTable =
          allocateAlignedTable(kShadeTableBytes, &s.shadeTableBlock, kShadeTableReadableBytes);
      return s.shadeTable ? 1 : 0;
    case 15:
    case 16:
      s.textureShadeTable =
          allocateAlignedTable(kTextureShadeTableBytes16, &s.textureShadeTableBlock);
      return s.textureShadeTable ? 1 : 0;
    // These depths allocate no shade tables, only the reciprocal table.
    case 1:
    case 2:
      return 1;
    default:
      return 0;
  }
}
