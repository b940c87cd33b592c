// HSV to RGB bytes, shared by the default palette and the shade ramps.
#include <cstdint>
#include <cstring>

#include "colour/gamma.h"

namespace {

// trunc(component x 255) as a byte. Callers keep S and V within 0 to 1, so
// the product is in range; anything else is clamped to keep the conversion
// defined.
uint8_t componentByte(float component) {
  const double scaled = component * 255.0;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(scaled);
}

}  // namespace

void hsvToRgb(float hue, float saturation, float value, uint8_t* red, uint8_t* green,
              uint8_t* blue) {
  uint32_t hueBits;
  std::memcpy(&hueBits, &hue, sizeof hueBits);
  if (hueBits > 0x80000000u) hue = 0.0f;  // negative hues (the grey ramp passes -1)

  // Sector and fraction in double, so that 6 x hue is exact and a hue just
  // below 1 stays in sector 5. A hue of 1 or more (or not a number) is not a
  // caller's value; it counts as 0 rather than selecting no sector at all.
  double sector6 = 6.0 * hue;
  if (!(sector6 < 6.0)) sector6 = 0.0;
  const int sector = static_cast<int>(sector6);
  const double f = sector6 - sector;

  const double s = saturation;
  const double v = value;
  const float p = static_cast<float>(v * (1.0 - s));
  const float q = static_cast<float>(v * (1.0 - s * f));
  const float t = static_cast<float>(v * (1.0 - s * (1.0 - f)));

  float r, g, b;
  switch (sector) {
    case 0:
      r = value;
      g = t;
      b = p;
      break;
    case 1:
      r = q;
      g = value;
      b = p;
      break;
    case 2:
      r = p;
      g = value;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = value;
      break;
    case 4:
      r = t;
      g = p;
      b = value;
      break;
    default:
      r = value;
      g = p;
      b = q;
      break;
  }
  *red = componentByte(r);
  *green = componentByte(g);
  *blue = componentByte(b);
}
