// The light curve shared by both shade tables: each level's intensity and the
// weights with which a level blends a colour toward `darkColour` (below the
// knee) or toward white (at and above it).
#include <cmath>

#include "colour/shade.h"
#include "colour/shade_math.h"
#include "driver/state.h"

namespace {
constexpr double kLevelStep = 0.03225806451612903;  // 1/31
constexpr double kHalfPi = 3.1415926 * 0.5;         // this pi, not a full-precision one
}  // namespace

bool validShadeKnee(float knee) { return knee > 0.0f && knee < 1.0f; }

float lightCurve(int32_t level) {
  const double linear = level * kLevelStep;
  if (driverState.sineShading) return static_cast<float>(std::sin(linear * kHalfPi));
  return static_cast<float>(linear);
}

LevelBlend levelBlend(float h) {
  const float knee = driverState.shadeKnee;
  LevelBlend blend = {};
  if (h < knee) {
    const int32_t w = truncToInt32((1.0 / knee) * h * 65536.0);
    blend.dark = true;
    blend.a = wrapShiftRight8(wrapAdd(w, 128));
    blend.b = wrapShiftRight8(wrapSub(65664, w));
  } else {
    const int32_t f =
        truncToInt32((static_cast<double>(h) - knee) * (1.0 / (1.0 - knee)) * 65536.0);
    blend.dark = false;
    blend.white = static_cast<int32_t>(static_cast<uint32_t>(wrapAdd(f, 128)) & ~0xFFu);
    blend.a = wrapShiftRight8(wrapAdd(wrapSub(65536, f), 128));
  }
  return blend;
}

void darkColourWeights(int32_t* weights) {
  for (int c = 0; c < 3; ++c) {
    weights[c] = wrapShiftRight8(wrapAdd(driverState.host->darkColour[c], 128));
  }
}

int32_t blendComponent(const LevelBlend& blend, int32_t component, int32_t darkWeight) {
  const int32_t sum = blend.dark
                          ? wrapAdd(wrapMul(component, blend.a), wrapMul(darkWeight, blend.b))
                          : wrapAdd(wrapMul(component, blend.a), blend.white);
  return (sum < 65535 ? sum : 65535) >> 8;
}
