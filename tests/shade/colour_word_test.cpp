// The colour word: which ShadeTable ramp and level an RGB colour selects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "colour/shade.h"
#include "shade_fixture.h"

namespace {

// Pins down the table index that a colour selects, first from integer components and then from
// floats. The rows below go through colourWordOfRgb, which derives both ramp and level from the
// colour, while rgbToHsvFixed and fixedMul are tested on their own. The float tests call
// shadeOffsetOfFloatColour, which numbers the ramps the same way but takes the level from its
// caller and can write to the component array it is given.
struct WordCase {
  const char* name;
  int32_t red, green, blue;
  // Each ramp takes 32 entries, so 36 hue steps x 4 saturation steps fill 0 to 4607, and the grey
  // ramp, which is not mirrored, starts at 4608. Pure red is in ramp 3: 96 + 31 - 23 = 104.
  int32_t word;
};

// Ramp n = 4 x hue step + saturation step; odd ramps count levels from the top.
const WordCase kWordCases[] = {
    {"pure red: hue 0, saturation step 3, level 23 mirrored", 65535, 0, 0, 3 * 32 + 31 - 23},
    {"half-value red: level 12 mirrored", 32768, 0, 0, 3 * 32 + 31 - 12},
    {"red at half saturation: step 1 (odd)", 65535, 32768, 32768, 1 * 32 + 31 - 23},
    {"red at three quarters: step 2 (even)", 65535, 16384, 16384, 2 * 32 + 23},
    {"red just above one eighth saturation: step 0", 65535, 57000, 57000, 0 * 32 + 23},
    {"saturation of exactly one eighth rounds up to step 0", 65535, 57343, 57343, 0 * 32 + 23},
    {"saturation just below three eighths: step 0, level 11", 32640, 20353, 20353, 0 * 32 + 11},
    {"orange: half a sector, hue step 3", 65535, 32768, 0, (4 * 3 + 3) * 32 + 31 - 23},
    {"yellow with red as the maximum stays in hue step 5", 65535, 65535, 0, (4 * 5 + 3) * 32 + 8},
    {"hue step 4: the hue divides by the spread rounded to 256ths", 62996, 52854, 2196,
     (4 * 4 + 3) * 32 + 8},
    {"green: sector 2, hue step 12", 0, 65535, 0, (4 * 12 + 3) * 32 + 8},
    {"cyan: hue step 17", 0, 65535, 65535, (4 * 17 + 3) * 32 + 8},
    {"blue: sector 4, hue step 24", 0, 0, 65535, (4 * 24 + 3) * 32 + 8},
    {"magenta: negative hue wraps to step 30", 65535, 0, 65535, (4 * 30 + 3) * 32 + 8},
    {"rose: sector 5, hue step 33", 65535, 0, 32768, (4 * 33 + 3) * 32 + 8},
    // (G - B) x 256 / g = -10922.1 truncates to -10922, which wraps to hue
    // step 35; a quotient rounded down (-10923) would give step 34.
    {"a negative hue quotient truncates toward zero", 50000, 7889, 14886, (4 * 35 + 2) * 32 + 18},
    {"spread 3276 is coloured", 3276, 0, 0, 3 * 32 + 31 - 1},
    {"spread 3275 is grey", 3275, 0, 0, 4608 + 1},
    {"mid grey", 30000, 30000, 30000, 4608 + 14},
    {"black", 0, 0, 0, 4608},
    {"white", 65535, 65535, 65535, 4608 + 30},
    {"saturation below one eighth is grey", 65535, 60000, 60000, 4608 + 30},
    // Components outside 0..65535 count as the nearest end of the range; a
    // negative minimum would otherwise make the saturation divide by zero.
    {"negative components count as 0", 0, -5000, -5000, 4608},
    {"components above full count as full", 70000, 0, 0, 3 * 32 + 31 - 23},
};

TEST(ColourWordTest, SelectsTheRampAndLevelOfEachColour) {
  for (const WordCase& c : kWordCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(colourWordOfRgb(c.red, c.green, c.blue), c.word);
  }
}

TEST(ColourWordTest, HsvOfPrimariesAndGrey) {
  struct Case {
    int32_t red, green, blue;
    // Hue counts sectors with 16 fraction bits, so green is 0x20000. Magenta ties red with blue
    // and is measured from red: -65535 plus six sectors gives 327681. The last row has a spread of
    // only 2000 and counts as grey: hue -1, saturation 0, but the value is still the largest
    // component.
    HsvFixed hsv;
  } cases[] = {
      {65535, 0, 0, {0, 65535, 65535}},       {0, 65535, 0, {0x20000, 65535, 65535}},
      {0, 0, 65535, {0x40000, 65535, 65535}}, {65535, 0, 65535, {0x60000 - 65535, 65535, 65535}},
      {40000, 40000, 38000, {-1, 0, 40000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue);
    const HsvFixed hsv = rgbToHsvFixed(c.red, c.green, c.blue);
    EXPECT_EQ(hsv.hue, c.hsv.hue);
    EXPECT_EQ(hsv.saturation, c.hsv.saturation);
    EXPECT_EQ(hsv.value, c.hsv.value);
  }
}

// Operands and result have 16 fraction bits: 1.5 x 2 is 0x18000 x 0x20000 >> 16 = 0x30000. In the
// last case even the shifted product, 2^46 - 2^16, is too wide, and its low 32 bits, -65536, are
// the result.
TEST(ColourWordTest, FixedMulIsTheProductShiftedInSixtyFourBits) {
  EXPECT_EQ(fixedMul(0x10000, 0x10000), 0x10000);
  EXPECT_EQ(fixedMul(0x18000, 0x20000), 0x30000);
  EXPECT_EQ(fixedMul(-0x10000, 0x8000), -0x8000);
  // 2^62 - 2^32 + 1 does not fit 32 bits before the shift.
  EXPECT_EQ(fixedMul(0x7FFFFFFF, 0x7FFFFFFF), static_cast<int32_t>(0xFFFF0000u));
}

class FloatColourTest : public ShadeTest {};

// Copying the bytes gives exact control of the sign bit, which the negative NaN below needs.
float floatOfBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
// As floats, minus zero equals zero and a NaN equals nothing, so the buffer checks compare bits
// instead.
uint32_t bitsOfFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST_F(FloatColourTest, OffsetAtTheCallersLevel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float components[3];
    // Used as given, even where it leaves the ramp: 127 - 40 = 87 lies in ramp 2, and 127 -
    // INT32_MIN wraps to -2147483521.
    int32_t level;
    int32_t offset;
  } cases[] = {
      {"full red, mirrored ramp 3", {1.0f, 0.0f, 0.0f}, 5, 3 * 32 + 31 - 5},
      {"above 1.0 counts as full", {2.0f, 0.5f, 0.5f}, 10, 1 * 32 + 31 - 10},
      {"green, level 0", {0.0f, 1.0f, 0.0f}, 0, (4 * 12 + 3) * 32 + 31},
      {"1.0 is 0xFFFF, keeping yellow in hue step 5", {1.0f, 1.0f, 0.0f}, 2, (4 * 5 + 3) * 32 + 29},
      {"red at three quarters, even ramp", {1.0f, 0.25f, 0.25f}, 9, 2 * 32 + 9},
      {"grey", {0.5f, 0.5f, 0.5f}, 7, 4608 + 7},
      {"the level is not range-checked: grey", {0.5f, 0.5f, 0.5f}, 40, 4648},
      {"the level is not range-checked: mirrored", {1.0f, 0.0f, 0.0f}, 40, 3 * 32 + 31 - 40},
      {"a NaN component counts as 0", {nan, 0.0f, 0.0f}, 3, 4608 + 3},
      {"extreme level wraps",
       {1.0f, 0.0f, 0.0f},
       INT32_MIN,
       static_cast<int32_t>(96u + 31u - 0x80000000u)},
  };
  // Not const, because the call can store zeros into the components.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shadeOffsetOfFloatColour(c.components, c.level), c.offset);
  }
}

TEST_F(FloatColourTest, NegativeComponentsAreZeroedInTheCallersBuffer) {
  float components[3] = {-0.5f, 1.0f, floatOfBits(0xFFC00000u)};  // the last a negative NaN
  EXPECT_EQ(shadeOffsetOfFloatColour(components, 2), (4 * 12 + 3) * 32 + 31 - 2);
  EXPECT_EQ(bitsOfFloat(components[0]), 0u);
  EXPECT_EQ(components[1], 1.0f);
  EXPECT_EQ(bitsOfFloat(components[2]), 0u);
}

TEST_F(FloatColourTest, MinusZeroIsLeftAsItIs) {
  float components[3] = {-0.0f, 0.0f, 0.0f};
  EXPECT_EQ(shadeOffsetOfFloatColour(components, 4), 4608 + 4);
  // Comparing floats would pass for plain zero too; the sign bit shows that no zero was stored
  // over the component.
  EXPECT_EQ(bitsOfFloat(components[0]), 0x80000000u);
}

}  // namespace
