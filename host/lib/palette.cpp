/*
 * Fills 236 palette records in memory and hands them to the device in one call. loadScenePalette
 * first reads the device's shading curve and dark colour, then places records by priority: dark,
 * the exact colours, the common picture colours and last the shade ramps, which divide what is
 * left. A running index gives each record its place, so moving one of these steps changes how many
 * entries the later ones get.
 */
#include "host/lib/palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "driver/codes.h"
#include "host/lib/maths.h"

namespace zhost {

namespace {

constexpr int kFirstEntry = 10;
constexpr int kEntryCount = 236;
constexpr int kGreyRamp = 144;  // ramps 0 to 143 are 36 hues x 4 saturations

Rgb hsvToRgb(float hue, float saturation, float value) {
  const float d = hue * 6.0f;
  // The clamp to 5 lets a hue of exactly 1 close the circle: d is 6, f becomes 1 and q equals p,
  // the same red as hue 0.
  const int sector = std::min(5, std::max(0, static_cast<int>(d)));
  const float f = d - static_cast<float>(sector);
  const float p = value * (1.0f - saturation);
  const float q = value * (1.0f - saturation * f);
  const float t = value * (1.0f - saturation * (1.0f - f));
  switch (sector) {
    case 0:
      return {value, t, p};
    case 1:
      return {q, value, p};
    case 2:
      return {p, value, t};
    case 3:
      return {p, q, value};
    case 4:
      return {t, p, value};
    default:
      return {value, p, q};
  }
}

struct ShadeCurve {
  float knee = 0.75f;
  bool sine = false;
};

// The colour a shade ramp shows at a level: below the knee it darkens
// toward the dark colour, above it whitens.
Rgb rampColour(int32_t ramp, int level, const ShadeCurve& curve, const Rgb& dark) {
  // Ramp 26, for example, has hue 26 / 4 = 6 of 36 and saturation (26 % 4 + 1) * 0.25 = 0.75.
  const bool grey = ramp >= kGreyRamp;
  const float hue = grey ? 0.0f : static_cast<float>(ramp / 4) / 36.0f;
  const float saturation = grey ? 0.0f : static_cast<float>(ramp % 4 + 1) * 0.25f;
  const float linear = static_cast<float>(level) / 31.0f;
  const float h = curve.sine ? std::sin(linear * kPi * 0.5f) : linear;
  const float knee = curve.knee;
  // Both branches meet at the knee with value 0.8 and full ramp saturation, so there is no step
  // between them. Level 0 gives exactly the dark colour and level 31 white. The knee must lie
  // strictly between 0 and 1, since both it and 1 - knee are divisors.
  if (h < knee) {
    const Rgb c = hsvToRgb(hue, saturation, 0.8f / knee * h);
    const float w = h / knee;
    return {c.r * w + dark.r * (1.0f - w), c.g * w + dark.g * (1.0f - w),
            c.b * w + dark.b * (1.0f - w)};
  }
  const float above = (h - knee) / (1.0f - knee);
  return hsvToRgb(hue, saturation * (1.0f - above), 0.8f + 0.2f * above);
}

uint8_t toByte(float c) {
  return static_cast<uint8_t>(std::lround(std::min(std::max(c, 0.0f), 1.0f) * 255.0f));
}

ShadeCurve deviceCurve(DeviceRecord* device) {
  ShadeCurve curve;
  int32_t answer = 0;
  if (device->deviceQuery(kQueryShadeKnee, &answer, 4) == 1) {
    float knee;
    // The query writes the float's bits into an integer, so they are copied over, not converted. A
    // knee outside 0 to 1 leaves the default of 0.75.
    std::memcpy(&knee, &answer, sizeof knee);
    if (knee > 0.0f && knee < 1.0f) curve.knee = knee;
  }
  if (device->deviceQuery(kQuerySineShading, &answer, 4) == 1) curve.sine = answer != 0;
  return curve;
}

// The most common colours of the pictures, by 4-bit-per-channel bins, each
// the mean of its bin.
std::vector<Rgb> commonColours(const std::vector<const RgbImage*>& pictures, size_t wanted) {
  struct Bin {
    uint64_t count = 0, r = 0, g = 0, b = 0;
  };
  std::vector<Bin> bins(4096);
  for (const RgbImage* picture : pictures) {
    const size_t pixels = picture->rgb.size() / 3;
    // Large pictures are sampled: the palette needs proportions, not every pixel.
    const size_t step = std::max<size_t>(1, pixels / 65536);
    for (size_t i = 0; i < pixels; i += step) {
      const uint8_t* c = &picture->rgb[3 * i];
      // The top four bits of each channel form the index: (0x12, 0x34, 0xF0) falls in bin 1 * 256
      // + 3 * 16 + 15 = 319.
      Bin& bin = bins[(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4)];
      ++bin.count;
      bin.r += c[0];
      bin.g += c[1];
      bin.b += c[2];
    }
  }
  std::vector<size_t> order;
  for (size_t i = 0; i < bins.size(); ++i) {
    if (bins[i].count) order.push_back(i);
  }
  // Equal counts fall back to the bin index, because std::sort keeps no order among equals and the
  // same pictures should give the same palette.
  std::sort(order.begin(), order.end(), [&bins](size_t a, size_t b) {
    return bins[a].count != bins[b].count ? bins[a].count > bins[b].count : a < b;
  });
  if (order.size() > wanted) order.resize(wanted);
  std::vector<Rgb> colours;
  for (size_t i : order) {
    const Bin& bin = bins[i];
    const float n = static_cast<float>(bin.count) * 255.0f;
    colours.push_back({static_cast<float>(bin.r) / n, static_cast<float>(bin.g) / n,
                       static_cast<float>(bin.b) / n});
  }
  return colours;
}

}  // namespace

bool loadScenePalette(Device& device, const std::vector<int32_t>& colourWords,
                      const std::vector<const RgbImage*>& pictures, const std::vector<Rgb>& exact) {
  DeviceRecord* record = device.record();
  const ShadeCurve curve = deviceCurve(record);
  const Rgb dark = device.dark();
  std::vector<int32_t> ramps;
  for (int32_t word : colourWords) {
    // The low five bits are dropped, so words that differ only there share one ramp: 0x0345 gives
    // ramp 26.
    const int32_t ramp = (word & 0xFFE0) >> 5;
    if (std::find(ramps.begin(), ramps.end(), ramp) == ramps.end()) ramps.push_back(ramp);
  }
  std::vector<uint8_t> records(4 * kEntryCount, 0);
  int entry = 0;
  auto put = [&records, &entry](const Rgb& c) {
    records[4 * entry + 0] = toByte(c.r);
    records[4 * entry + 1] = toByte(c.g);
    records[4 * entry + 2] = toByte(c.b);
    ++entry;
  };
  put(dark);  // every ramp starts from it
  for (const Rgb& c : exact) {
    if (entry < kEntryCount / 4) put(c);
  }
  const int forPictures =
      pictures.empty() ? 0 : (ramps.empty() ? kEntryCount - 1 : kEntryCount / 2);
  for (const Rgb& c : commonColours(pictures, static_cast<size_t>(forPictures))) put(c);
  const int left = kEntryCount - entry;
  // With 117 entries left, 12 ramps get 9 levels each; with more ramps than entries the division
  // gives 0 and no ramp is stored.
  const int perRamp = ramps.empty() ? 0 : std::min(31, left / static_cast<int>(ramps.size()));
  for (int32_t ramp : ramps) {
    for (int k = 0; k < perRamp; ++k) {
      // Spreads the levels evenly from 1 to 31, rounding to the nearest: four per ramp give 1, 11,
      // 21 and 31, and a single one gives 31. Level 0 is left out because it is the dark colour
      // already stored.
      const int level = 1 + (perRamp > 1 ? (k * 30 + (perRamp - 1) / 2) / (perRamp - 1) : 30);
      put(rampColour(ramp, level, curve, dark));
    }
  }
  // Entries left over repeat the dark colour.
  while (entry < kEntryCount) put(dark);
  return record->setPaletteEntries(kFirstEntry, kEntryCount, records.data()) == 1;
}

}  // namespace zhost
