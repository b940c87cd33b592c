// The colour word: which ShadeTable ramp and level show an RGB colour. Hue is
// cut into 36 steps, saturation into quarters; colours whose components lie
// close together, or whose saturation is below one eighth, use the grey ramp.
#include <cstring>

#include "colour/shade.h"
#include "colour/shade_math.h"

namespace {
// Below this spread of the components (one twentieth of full scale) a colour
// counts as grey.
constexpr int32_t kGreySpread = 3276;

int32_t clampComponent(int32_t c) { return c < 0 ? 0 : (c > 0xFFFF ? 0xFFFF : c); }

// Saturation step: the saturation rounded to quarters, minus one (-1..3).
int32_t saturationStep(int32_t saturation) {
  return ((fixedMul(saturation, 0x40000) + 0x8000) >> 16) - 1;
}

int32_t hueStep(int32_t hue) { return (fixedMul(hue, 0x60000) >> 16) % kHueSteps; }
}  // namespace

int32_t fixedMul(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

HsvFixed rgbToHsvFixed(int32_t red, int32_t green, int32_t blue) {
  int32_t max = red > green ? red : green;
  if (blue > max) max = blue;
  int32_t min = red < green ? red : green;
  if (blue < min) min = blue;
  const int32_t spread = max - min;
  if (spread < kGreySpread) return {-1, 0, max};

  const int32_t saturation = (spread * 256) / ((max + 128) >> 8);
  const int32_t g = (spread + 128) >> 8;
  int32_t hue;
  if (red == max) {
    hue = ((green - blue) * 256) / g;
  } else if (green == max) {
    hue = ((blue - red) * 256) / g + 0x20000;
  } else {
    hue = ((red - green) * 256) / g + 0x40000;
  }
  if (hue < 0) {
    hue += 0x60000;
  } else if (hue >= 0x60000) {
    hue -= 0x60000;
  }
  return {hue, saturation, max};
}

int32_t colourWordOfRgb(int32_t red, int32_t green, int32_t blue) {
  const HsvFixed hsv =
      rgbToHsvFixed(clampComponent(red), clampComponent(green), clampComponent(blue));
  const int32_t s = saturationStep(hsv.saturation);
  if (hsv.hue >= 0 && s >= 0) {
    int32_t level = (hsv.value * 24) >> 16;
    if (s & 1) level = 31 - level;
    return (s + kSaturationSteps * hueStep(hsv.hue)) * kShadeLevels + level;
  }
  return ((hsv.value * 31) >> 16) + kGreyRampOffset;
}

int32_t shadeOffsetOfFloatColour(float* components, int32_t level) {
  int32_t c[3];
  for (int i = 0; i < 3; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &components[i], sizeof bits);
    if (bits > 0x80000000u) {
      components[i] = 0.0f;
    }
    const float x = components[i];
    // NaN fails both tests and is taken as 0: a bare conversion of it is undefined.
    c[i] = x >= 1.0f ? 0xFFFF : (x == x ? static_cast<int32_t>(x * 65536.0f) : 0);
  }
  const HsvFixed hsv = rgbToHsvFixed(c[0], c[1], c[2]);
  const int32_t s = saturationStep(hsv.saturation);
  if (hsv.hue >= 0 && s >= 0) {
    const int32_t ramp = (s + kSaturationSteps * hueStep(hsv.hue)) * kShadeLevels;
    return wrapAdd(ramp, (s & 1) ? wrapSub(31, level) : level);
  }
  return wrapAdd(level, kGreyRampOffset);
}
