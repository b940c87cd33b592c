// One ShadeTable ramp: a hue and saturation from darkColour (level 0) through
// the colour itself at the knee to white (level 31).
#include "colour/gamma.h"
#include "colour/shade.h"
#include "driver/state.h"

void buildShadeRamp(float hue, float saturation, uint8_t* rgb) {
  const double knee = driverState.shadeKnee;
  int32_t dark[3];
  darkColourWeights(dark);
  for (int32_t level = 0; level < kShadeLevels; ++level) {
    const float h = lightCurve(level);
    uint8_t* out = rgb + 3 * level;
    if (h < knee) {
      // Darkened twice, through the value and through the blend toward darkColour.
      const float value = static_cast<float>((0.8 / knee) * h);
      hsvToRgb(hue, saturation, value, &out[0], &out[1], &out[2]);
      const LevelBlend blend = levelBlend(h);
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>(blendComponent(blend, out[c], dark[c]));
    } else {
      const double above = static_cast<double>(h) - knee;
      const float value = static_cast<float>(0.8 + (0.2 / (1.0 - knee)) * above);
      const float fadedSaturation =
          static_cast<float>(saturation - above * (saturation / (1.0 - knee)));
      hsvToRgb(hue, fadedSaturation, value, &out[0], &out[1], &out[2]);
    }
  }
}
