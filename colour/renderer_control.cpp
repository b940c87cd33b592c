// Renderer-level control: shade-table settings, palette arrays and the
// matchable set, for the codes the device level passes on.
#include <cstdint>
#include <cstring>

#include "colour/palette.h"
#include "colour/shade.h"
#include "driver/codes.h"
#include "driver/state.h"

namespace {

bool isEntry(int32_t arg) { return arg >= 0 && arg <= 255; }

int32_t setSineShading(int32_t arg) {
  driverState.sineShading = arg != 0 ? 1 : 0;
  rebuildShadeTables();
  return 1;
}

// The shade formulas divide by the knee and by 1 - knee; a knee outside 0..1
// would turn the table arithmetic into infinities, so it is refused.
int32_t setShadeKnee(const void* data) {
  float knee;
  std::memcpy(&knee, data, sizeof knee);
  if (!validShadeKnee(knee)) return 0;
  driverState.shadeKnee = knee;
  rebuildShadeTables();
  return 1;
}

int32_t setEntryColour(int32_t index, const uint8_t* colour) {
  driverState.PaletteRed[index] = colour[0];
  driverState.PaletteGreen[index] = colour[1];
  driverState.PaletteBlue[index] = colour[2];
  return 1;
}

int32_t getEntryColour(int32_t index, uint8_t* colour) {
  colour[0] = driverState.PaletteRed[index];
  colour[1] = driverState.PaletteGreen[index];
  colour[2] = driverState.PaletteBlue[index];
  return 1;
}

int32_t getMatchable(int32_t index, void* data) {
  const int32_t matchable = (driverState.MatchableEntries[index >> 5] >> (index & 31)) & 1u;
  std::memcpy(data, &matchable, sizeof matchable);
  return 1;
}

int32_t setMatchable(int32_t index, const void* data) {
  int32_t wanted;
  std::memcpy(&wanted, data, sizeof wanted);
  const uint32_t bit = 1u << (index & 31);
  uint32_t& word = driverState.MatchableEntries[index >> 5];
  word = wanted != 0 ? (word | bit) : (word & ~bit);
  return 1;
}

}  // namespace

int32_t rendererControl(int32_t code, int32_t arg, void* data, int32_t size) {
  if (recordDepth() != 8) return 0;  // every code is for 8-bit rasters only
  // A code that reads or writes the caller's buffer needs one.
  const bool buffer4 = data != nullptr && size >= 4;
  uint8_t* bytes = static_cast<uint8_t*>(data);
  switch (code) {
    case kControlColourWord:
      if (!data || size < 12) return 0;
      return shadeOffsetOfFloatColour(static_cast<float*>(data), arg);
    case kControlShadeEntry:
      if (!buffer4 || !driverState.shadeTable || arg < 0 || arg >= kShadeTableSize) return 0;
      driverState.shadeTable[arg] = bytes[0];
      return 1;
    case kControlSineShading:
      return setSineShading(arg);
    case kControlShadeKnee:
      return buffer4 ? setShadeKnee(data) : 0;
    case kControlSetEntryColour:
      return buffer4 && isEntry(arg) ? setEntryColour(arg, bytes) : 0;
    case kControlGetEntryColour:
      return buffer4 && isEntry(arg) ? getEntryColour(arg, bytes) : 0;
    case kControlRebuildShades:
      rebuildShadeTables();
      return 1;
    case kControlGetMatchable:
      return buffer4 && isEntry(arg) ? getMatchable(arg, data) : 0;
    case kControlSetMatchable:
      return buffer4 && isEntry(arg) ? setMatchable(arg, data) : 0;
    default:
      return 0;
  }
}
