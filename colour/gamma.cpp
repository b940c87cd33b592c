// The display gamma and the two gamma tables built from it.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "colour/gamma.h"
#include "driver/state.h"

namespace {

// trunc(value + 0.5) as a byte. Only a gamma that is not a number can push
// the value outside 0 to 255.5; it is clamped so the conversion stays defined.
uint8_t roundHalfUpToByte(double value) {
  const double rounded = value + 0.5;
  if (!(rounded >= 0.0)) return 0;
  if (rounded >= 255.0) return 255;
  return static_cast<uint8_t>(rounded);
}

}  // namespace

void setGamma(float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits > 0) driverState.gamma = value;
}

void buildGammaTables() {
  const double gamma = driverState.gamma;
  const double inverse = 1.0 / gamma;
  driverState.GammaDecodeTable[0] = 0;
  driverState.GammaEncodeTable[0] = 0;
  for (int i = 1; i < 256; ++i) {
    const double x = i * 0.00392156862745098;
    driverState.GammaDecodeTable[i] = roundHalfUpToByte(255.0 * std::pow(x, gamma));
    driverState.GammaEncodeTable[i] = roundHalfUpToByte(255.0 * std::pow(x, inverse));
  }
}
