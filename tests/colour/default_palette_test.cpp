// HSV conversion, the default ramps and the default palette they make.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "colour/gamma.h"
#include "colour/palette.h"
#include "tests/colour/colour_fixture.h"

namespace {

using DefaultPaletteTest = ColourTest;

TEST_F(DefaultPaletteTest, HsvSectorsAndNegativeHue) {
  struct Case {
    float hue, saturation, value;
    Rgb expected;
  };
  const Case cases[] = {
      {0.125f, 1.0f, 1.0f, {255, 191, 0}},  // sector 0
      {0.25f, 1.0f, 1.0f, {127, 255, 0}},   // sector 1
      {0.375f, 1.0f, 1.0f, {0, 255, 63}},   // sector 2
      {0.625f, 1.0f, 1.0f, {0, 63, 255}},   // sector 3
      {0.75f, 1.0f, 1.0f, {127, 0, 255}},   // sector 4
      {0.875f, 1.0f, 1.0f, {255, 0, 191}},  // sector 5
      {0.0f, 0.5f, 0.8f, {204, 102, 102}},
      {-1.0f, 0.0f, 0.5f, {127, 127, 127}},  // the grey ramp's hue
      {-0.5f, 1.0f, 1.0f, {255, 0, 0}},      // any negative hue is red
      {1.0f, 1.0f, 1.0f, {255, 0, 0}},       // a full turn is red as well
      {0.5f, 1.0f, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hue << " " << c.saturation << " " << c.value);
    Rgb out = {1, 2, 3};
    hsvToRgb(c.hue, c.saturation, c.value, &out.red, &out.green, &out.blue);
    EXPECT_EQ(out.red, c.expected.red);
    EXPECT_EQ(out.green, c.expected.green);
    EXPECT_EQ(out.blue, c.expected.blue);
  }
}

TEST_F(DefaultPaletteTest, GreyRampValuesAndExtent) {
  setGamma(1.0f);
  buildGammaTables();
  std::vector<uint8_t> ramp(23 * 3 + 6, 0xEE);
  EXPECT_EQ(makeDefaultRamp(ramp.data(), -1.0f, 0.0f), 23);
  // The first seventeen values step by 0.8/17 from black.
  for (int k = 0; k < 17; ++k) {
    SCOPED_TRACE(k);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ramp[3 * k + c], 12 * k);
  }
  EXPECT_EQ(ramp[3 * 17], 204);
  for (int k = 18; k < 23; ++k) EXPECT_GT(ramp[3 * k], ramp[3 * (k - 1)]);
  for (size_t i = 23 * 3; i < ramp.size(); ++i) EXPECT_EQ(ramp[i], 0xEE) << "written past the ramp";
}

struct EntryCase {
  int index;
  Rgb colour;
};

void expectEntries(const std::vector<EntryCase>& cases) {
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(driverState.PaletteRed[c.index], c.colour.red);
    EXPECT_EQ(driverState.PaletteGreen[c.index], c.colour.green);
    EXPECT_EQ(driverState.PaletteBlue[c.index], c.colour.blue);
  }
}

void expectOnlyEntryTenBlack() {
  for (int i = 11; i <= 230; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(driverState.PaletteRed[i] | driverState.PaletteGreen[i] | driverState.PaletteBlue[i],
              0);
  }
}

TEST_F(DefaultPaletteTest, LinearGammaLayout) {
  driverState.paletteDevice = 0;  // static entries black, no system palette read
  setGamma(1.0f);
  capturePalette();
  expectEntries({
      {10, {0, 0, 0}},
      {11, {12, 12, 12}},
      {33, {12, 0, 0}},
      {49, {204, 0, 0}},
      {50, {212, 35, 35}},
      {71, {204, 102, 102}},  // half-saturated red
      {93, {204, 101, 0}},
      {115, {204, 203, 0}},
      {137, {0, 204, 0}},
      {159, {102, 204, 102}},
      {181, {0, 204, 204}},
      {203, {0, 0, 204}},
      {225, {203, 0, 204}},
      // The last colour of a ramp, after all six fading steps: grey's own,
      // one that overwrote the next ramp's black, and the final ramp's.
      {32, {246, 246, 246}},
      {54, {246, 205, 205}},
      {230, {246, 205, 246}},
  });
  expectOnlyEntryTenBlack();
  for (int i : {0, 9, 231, 245, 246, 255}) expectEntries({{i, {0, 0, 0}}});
}

TEST_F(DefaultPaletteTest, DisplayGammaEncodesTheRamps) {
  driverState.paletteDevice = 0;
  setGamma(2.2f);
  capturePalette();
  expectEntries({{10, {0, 0, 0}},
                 {11, {64, 64, 64}},
                 {33, {64, 0, 0}},
                 {54, {251, 231, 231}},
                 {230, {251, 231, 251}}});
  expectOnlyEntryTenBlack();
}

TEST_F(DefaultPaletteTest, BuilderReturnsItsColourCountAndStaysInBuffer) {
  setGamma(1.0f);
  std::vector<uint8_t> buffer(256 * 3, 0xEE);
  EXPECT_EQ(buildDefaultPalette(buffer.data()), 221);
  for (size_t i = 221 * 3; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
}

}  // namespace
