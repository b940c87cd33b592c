// Renderer-level query: palette and shading facts the device level passes on.
#include <cstdint>
#include <cstring>

#include "colour/palette.h"
#include "colour/shade.h"
#include "driver/codes.h"
#include "driver/state.h"

// Each answer is gathered as a 32-bit value and copied out raw, so the knee and the highest light
// arrive as float bits. A result of 0 means nothing was written: the buffer is null or under four
// bytes, the code is not handled, or shade levels, sine shading or the knee were asked for at a
// depth other than 8.
int32_t rendererQuery(int32_t code, void* out, int32_t size) {
  if (!out || size < 4) return 0;
  const DriverState& state = driverState;
  const bool depth8 = recordDepth() == 8;
  int32_t value;
  switch (code) {
    case kQueryDepth:
      value = recordDepth();
      break;
    case kQueryIsDepth8:
      value = depth8 ? 1 : 0;
      break;
    case kQueryHighestLight:
      value = 0x41F80000;
      break;  // 31.0f, the highest light level
    case kQueryConstant9:
      value = 0x7FFFFF00;
      break;
    case kQueryConstant10:
      value = 255;
      break;
    case kQueryShadeLevels:
      if (!depth8) return 0;
      value = kShadeLevels;
      break;
    case kQueryConstant13:
      value = 0;
      break;
    case kQuerySineShading:
      if (!depth8) return 0;
      value = state.sineShading;
      break;
    case kQueryShadeKnee:
      if (!depth8) return 0;
      std::memcpy(&value, &state.shadeKnee, sizeof value);
      break;
    default:
      return 0;
  }
  std::memcpy(out, &value, sizeof value);
  return 1;
}
