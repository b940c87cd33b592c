// The default palette: ten gamma-encoded HSV ramps sharing one black.
#include <cstdint>

#include "colour/gamma.h"
#include "colour/match.h"
#include "driver/state.h"

namespace {

constexpr int32_t kRampColours = 23;
constexpr int32_t kDefaultColours = 221;

struct RampPlace {
  int32_t position;
  float hue;
  float saturation;
};

// Written in this order: each ramp's last colour lands on the black that
// starts the ramp written before it, so only the grey ramp keeps its black.
constexpr RampPlace kRampPlaces[] = {
    {198, 0.83333f, 1.0f}, {176, 0.66666f, 1.0f}, {154, 0.5f, 1.0f},    {132, 0.33333f, 0.5f},
    {110, 0.33333f, 1.0f}, {88, 0.16666f, 1.0f},  {66, 0.08333f, 1.0f}, {44, 0.0f, 0.5f},
    {22, 0.0f, 1.0f},      {0, -1.0f, 0.0f},
};

void encodeColour(uint8_t* colour) {
  for (int c = 0; c < 3; ++c) colour[c] = driverState.GammaEncodeTable[colour[c]];
}

}  // namespace

int32_t makeDefaultRamp(uint8_t* destination, float hue, float saturation) {
  // Seventeen colours rising from black at the ramp's saturation...
  float value = 0.0f;
  for (int32_t k = 0; k < 17; ++k) {
    uint8_t* colour = destination + 3 * k;
    hsvToRgb(hue, saturation, value, &colour[0], &colour[1], &colour[2]);
    encodeColour(colour);
    value = value + 0.047058824f;
  }
  // ...then six brighter ones whose saturation fades toward white.
  value = 0.8f;
  float fading = saturation;
  const float fadeStep = -saturation * 0.16666667f;
  for (int32_t k = 17; k < kRampColours; ++k) {
    uint8_t* colour = destination + 3 * k;
    hsvToRgb(hue, fading, value, &colour[0], &colour[1], &colour[2]);
    encodeColour(colour);
    value = value + 0.033333335f;
    fading = fading + fadeStep;
  }
  return kRampColours;
}

int32_t buildDefaultPalette(uint8_t* buffer) {
  prepareMatching();  // gamma tables for the current gamma
  for (const RampPlace& place : kRampPlaces) {
    makeDefaultRamp(buffer + 3 * place.position, place.hue, place.saturation);
  }
  return kDefaultColours;
}
