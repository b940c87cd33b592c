// The ShadeTable and TextureShadeTable, the light curve they share, and the
// colour word of an RGB colour.
//
// ShadeTable (depth 8): 145 ramps of 32 palette indices. Ramp 4q + s holds
// hue step q (0..35, ten degrees each) at saturation (s + 1) / 4; ramps
// with an odd s are stored mirrored (level L at 31 - L) so that bit 5 of a
// colour word says "read from the far end". Ramp 144 is grey.
// TextureShadeTable: depth 8, [level * 256 + index] the lit palette index;
// depth 15/16, [level * 32 + channel] a 5-bit channel scaled by the level.
#ifndef ZADI_COLOUR_SHADE_H
#define ZADI_COLOUR_SHADE_H

#include <cstdint>

constexpr int32_t kShadeLevels = 32;
constexpr int32_t kHueSteps = 36;
constexpr int32_t kSaturationSteps = 4;
constexpr int32_t kShadeRampCount = kHueSteps * kSaturationSteps + 1;  // 145
constexpr int32_t kShadeTableSize = kShadeRampCount * kShadeLevels;    // 4640
constexpr int32_t kGreyRampOffset = 4608;
// The depth-8 TextureShadeTable is readable over every page a byte can name:
// the smooth-lit spans index it with ((light + dither) >> 8) AND 0xFF, and
// rounding of the light's steps carries a light that starts inside 0 to 31
// levels a little past either end. Pages 32 to 127 repeat page 31 and pages
// 128 to 255 (a light below 0) repeat page 0, so such a pixel takes the
// nearest level, with no test in the span.
constexpr int32_t kTextureShadePages = 256;

// Rebuilds both tables for the current depth, palette, gamma, matchable
// entries, light curve and knee. Does nothing at depths without tables.
void rebuildShadeTables();

// The 32 colours of one ShadeTable ramp in level order, as RGB triples.
void buildShadeRamp(float hue, float saturation, uint8_t* rgb);

// rendererControl code 1: the ShadeTable offset of three float components
// (negative ones are zeroed in place) at the caller's light level.
int32_t shadeOffsetOfFloatColour(float* components, int32_t level);

// The knees that the shading formulas can divide by: strictly inside 0..1.
// rendererControl code 9 refuses any other value (0 and 1 divide by zero).
bool validShadeKnee(float knee);

// --- the colour word ---------------------------------------------------------

// Hue 16.16 in 0..6 (one unit per sector) or -1 for grey, saturation 16.16,
// value 0..65535.
struct HsvFixed {
  int32_t hue;
  int32_t saturation;
  int32_t value;
};

// The 16.16 product: the 64-bit product shifted right by 16.
int32_t fixedMul(int32_t a, int32_t b);
// Components 0..65535.
HsvFixed rgbToHsvFixed(int32_t red, int32_t green, int32_t blue);
// The ShadeTable offset (low half of a depth-8 DeviceColour) of a colour with
// 16-bit components; components outside 0..65535 are taken as their nearest
// end of that range.
int32_t colourWordOfRgb(int32_t red, int32_t green, int32_t blue);

// --- the light curve ---------------------------------------------------------

// h(level) for the current `sineShading`: 0 at level 0, 1 at level 31.
float lightCurve(int32_t level);

// How one level blends a colour component c (0..255): dark levels give
// min(c * a + dark * b, 65535) >> 8, bright levels min(c * a + white, 65535) >> 8.
// `dark` says which of the two; `white` is used by bright levels only.
struct LevelBlend {
  bool dark;
  int32_t a;
  int32_t b;
  int32_t white;
};

// The blend of a level whose intensity is h, for the current `shadeKnee`.
LevelBlend levelBlend(float h);
// `darkColour` of the HostContext as weights 0..256: (value + 128) >> 8.
void darkColourWeights(int32_t* weights);
// One component through a blend; dark levels use the matching dark weight.
int32_t blendComponent(const LevelBlend& blend, int32_t component, int32_t darkWeight);

#endif
