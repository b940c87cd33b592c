// The colours of one ShadeTable ramp.
#include <gtest/gtest.h>

#include "colour/shade.h"
#include "shade_fixture.h"

namespace {

struct RampColour {
  int32_t level;
  uint8_t red, green, blue;
};

class ShadeRampTest : public ShadeTest {
 protected:
  void SetUp() override {
    ShadeTest::SetUp();
    driverState.shadeKnee = 0.75f;
    driverState.sineShading = 0;
  }
  void expectColours(float hue, float saturation, std::initializer_list<RampColour> expected) {
    uint8_t rgb[96];
    buildShadeRamp(hue, saturation, rgb);
    for (const RampColour& c : expected) {
      SCOPED_TRACE(testing::Message() << "level " << c.level);
      EXPECT_EQ(rgb[3 * c.level], c.red);
      EXPECT_EQ(rgb[3 * c.level + 1], c.green);
      EXPECT_EQ(rgb[3 * c.level + 2], c.blue);
    }
  }
};

TEST_F(ShadeRampTest, GreyRampRunsFromDarkColourToWhite) {
  setDarkColour(0x2000, 0x4000, 0x8000);  // weights 32, 64, 128
  expectColours(-1.0f, 0.0f, {{0, 32, 64, 128}, {31, 255, 255, 255}});
}

TEST_F(ShadeRampTest, DarkLevelsAreDarkenedThroughValueAndBlend) {
  // Level 23 of full red: value 0.7914 gives 201, then a blend of 253/256.
  expectColours(0.0f, 1.0f, {{23, 198, 0, 0}});
}

TEST_F(ShadeRampTest, BrightLevelsFadeSaturationTowardWhite) {
  // Level 28: value 0.9226, saturation 0.3871, no blend.
  expectColours(0.0f, 1.0f, {{28, 235, 144, 144}, {31, 255, 255, 255}});
}

TEST_F(ShadeRampTest, SineCurveMovesTheKneeAndBlendsTowardDarkColour) {
  driverState.sineShading = 1;
  setDarkColour(0x10000, 0, 0);
  // Level 16 is still dark on the sine curve: h = 0.7248, value 0.7731 gives
  // cyan (98, 197, 197), blended with a = 247 and b = 9 toward full red.
  expectColours(0.5f, 0.5f, {{16, (98 * 247 + 256 * 9) >> 8, (197 * 247) >> 8, (197 * 247) >> 8}});
}

}  // namespace
