// The light curve and the blend of a colour at each level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/shade.h"
#include "shade_fixture.h"

namespace {

// Follows a level from 0 to 31 through the shading arithmetic: lightCurve turns it into a
// brightness from 0 to 1, levelBlend compares that with the knee and picks dark or bright weights,
// and blendComponent applies them to one colour component. The curve choice and the knee are read
// from driverState and the dark colour from the host, so the tests set these before the calls that
// use them.
class LightCurveTest : public ShadeTest {};

TEST_F(LightCurveTest, KneeSplitsDarkAndBrightLevels) {
  struct Case {
    int32_t sine;
    // On the line, level 23 gives 0.742 and level 24 gives 0.774, either side of the knee at 0.75.
    // The sine curve gets there sooner: 0.725 at level 16, 0.759 at level 17.
    int32_t firstBright;
  } cases[] = {{0, 24}, {1, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sine ? "sine curve" : "linear curve");
    driverState.sineShading = c.sine;
    driverState.shadeKnee = 0.75f;
    for (int32_t level = 0; level < 32; ++level) {
      EXPECT_EQ(levelBlend(lightCurve(level)).dark, level < c.firstBright) << "level " << level;
    }
    // Both curves meet the ends exactly, so levels 0 and 31 blend alike whichever is chosen.
    EXPECT_EQ(lightCurve(0), 0.0f);
    EXPECT_EQ(lightCurve(31), 1.0f);
  }
}

TEST_F(LightCurveTest, CurvesFollowTheirFormulas) {
  driverState.sineShading = 0;
  EXPECT_FLOAT_EQ(lightCurve(10), 10.0f / 31.0f);
  driverState.sineShading = 1;
  EXPECT_FLOAT_EQ(lightCurve(10), static_cast<float>(std::sin(10.0 / 31.0 * 3.1415926 * 0.5)));
  // Between the ends the sine curve lies above the line: here about 0.485 against 0.323.
  EXPECT_GT(lightCurve(10), 10.0f / 31.0f);
}

TEST_F(LightCurveTest, LevelZeroShowsDarkColourAndLevelThirtyOneWhite) {
  driverState.sineShading = 0;
  driverState.shadeKnee = 0.75f;
  setDarkColour(0x10000, 0x8000, 0);  // weights 256, 128, 0
  int32_t dark[3];
  darkColourWeights(dark);
  EXPECT_EQ(dark[0], 256);
  EXPECT_EQ(dark[1], 128);
  EXPECT_EQ(dark[2], 0);
  const LevelBlend bottom = levelBlend(lightCurve(0));
  const LevelBlend top = levelBlend(lightCurve(31));
  for (int32_t c : {0, 1, 100, 254, 255}) {
    SCOPED_TRACE(c);
    // Level 0 gives the colour no weight and the dark colour 256, so c has no effect: 256 x 256 >>
    // 8 = 256, which the cap brings down to 255.
    EXPECT_EQ(blendComponent(bottom, c, dark[0]), 255);  // full weight saturates at 255
    EXPECT_EQ(blendComponent(bottom, c, dark[1]), 128);
    EXPECT_EQ(blendComponent(bottom, c, dark[2]), 0);
    EXPECT_EQ(blendComponent(top, c, dark[1]), 255);
  }
}

TEST_F(LightCurveTest, TheLevelOnTheKneeShowsTheColourItself) {
  driverState.sineShading = 0;
  // The knee is taken from the curve itself so that the two are exactly equal. Equality counts as
  // bright, with no white added and a colour weight of 256, so c x 256 >> 8 returns c and the dark
  // weight of 200 is ignored.
  driverState.shadeKnee = lightCurve(24);
  const LevelBlend atKnee = levelBlend(lightCurve(24));
  EXPECT_FALSE(atKnee.dark);
  for (int32_t c = 0; c < 256; ++c) EXPECT_EQ(blendComponent(atKnee, c, 200), c) << c;
}

TEST_F(LightCurveTest, DarkLevelsBlendByTheirWeights) {
  driverState.sineShading = 0;
  driverState.shadeKnee = 0.75f;
  // Level 12: w = trunc(12/31 / 0.75 x 65536) = 33825, a = 132, b = 124.
  const LevelBlend blend = levelBlend(lightCurve(12));
  EXPECT_TRUE(blend.dark);
  EXPECT_EQ(blend.a, 132);
  EXPECT_EQ(blend.b, 124);
  // (26400 + 7936) >> 8 = 134; the two weights add up to 256.
  EXPECT_EQ(blendComponent(blend, 200, 64), (200 * 132 + 64 * 124) >> 8);
  // Level 28: f = trunc((28/31 - 0.75) x 4 x 65536) = 40167; W = 40192, a = 99.
  const LevelBlend bright = levelBlend(lightCurve(28));
  EXPECT_FALSE(bright.dark);
  EXPECT_EQ(bright.white, 40192);
  EXPECT_EQ(bright.a, 99);
  // White arrives already multiplied by its weight, 157 x 256, and the colour gets the remaining
  // 99: 59992 >> 8 = 234.
  EXPECT_EQ(blendComponent(bright, 200, 0), (200 * 99 + 40192) >> 8);
  // With knee 0.5 level 16 is bright: f = 2114, W = 2048 (f + 128 rounded down to 256ths).
  driverState.shadeKnee = 0.5f;
  const LevelBlend lowKnee = levelBlend(lightCurve(16));
  EXPECT_FALSE(lowKnee.dark);
  EXPECT_EQ(lowKnee.white, 2048);
  EXPECT_EQ(blendComponent(lowKnee, 100, 0), (100 * 248 + 2048) >> 8);
}

TEST_F(LightCurveTest, HugeDarkColourWrapsWithoutFault) {
  driverState.shadeKnee = 0.75f;
  setDarkColour(INT32_MAX, INT32_MIN, -1);
  int32_t dark[3];
  darkColourWeights(dark);
  // (value + 128) >> 8 in wrapping 32-bit arithmetic.
  EXPECT_EQ(dark[0], -8388608);
  EXPECT_EQ(dark[1], -8388608);
  EXPECT_EQ(dark[2], 0);
  // Level 0 weighs the dark colour by 256: -2^31 after wrapping, below the cap.
  const LevelBlend bottom = levelBlend(lightCurve(0));
  // Only the upper end is capped, so a negative result passes through unchanged.
  EXPECT_EQ(blendComponent(bottom, 255, dark[0]), -8388608);
}

// Dark levels divide by the knee and bright ones by 1 - knee (the factor 4 at 0.75), so either end
// of the range would mean a division by zero. A NaN fails every ordered comparison, so it is
// refused only if the check asks for a knee inside the range, not for one outside it.
TEST(ShadeKneeTest, OnlyKneesStrictlyBetweenZeroAndOneAreValid) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float knee;
    bool valid;
  } cases[] = {{0.75f, true}, {0.5f, true},   {1e-30f, true}, {0.99999994f, true},
               {0.0f, false}, {-0.0f, false}, {1.0f, false},  {-0.5f, false},
               {1.5f, false}, {inf, false},   {-inf, false},  {nan, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(validShadeKnee(c.knee), c.valid) << c.knee;
  }
}

}  // namespace
