// Renderer-level query: palette and shading facts the device level passes on.
#include <cstdint>
#include <cstring>

#include "colour/palette.h"
#include "colour/shade.h"
#include "driver/state.h"

int32_t rendererQuery(int32_t code, void* out, int32_t size) {
  if (!out || size < 4) return 0;
  const DriverState& state = driverState;
  const bool depth8 = recordDepth() == 8;
  int32_t value;
  switch (code) {
    case 1: value = recordDepth(); break;
    case 2: value = depth8 ? 1 : 0; break;
    case 8: value = 0x41F80000; break;  // 31.0f, the highest light level
    case 9: value = 0x7FFFFF00; break;
    case 10: value = 255; break;
    case 11:
      if (!depth8) return 0;
      value = kShadeLevels;
      break;
    case 13: value = 0; break;
    case 17:
      if (!depth8) return 0;
      value = state.sineShading;
      break;
    case 18:
      if (!depth8) return 0;
      std::memcpy(&value, &state.shadeKnee, sizeof value);
      break;
    default: return 0;
  }
  std::memcpy(out, &value, sizeof value);
  return 1;
}
