// The gamma setter and the two gamma tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "colour/gamma.h"
#include "tests/colour/colour_fixture.h"

namespace {

// The tests set a gamma, rebuild the two 256-entry tables in driverState and compare them with
// known values. setGamma only stores the value; the tables change when buildGammaTables or
// prepareMatching runs, so each table test makes the calls in that order. This helper builds a
// float from its exact bits, for inputs such as -0.0 and the smallest denormal.
float floatOfBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

using GammaTest = ColourTest;

TEST_F(GammaTest, SetterKeepsOnlyPositiveValues) {
  struct Case {
    uint32_t bits;
    bool stored;
  };
  const Case cases[] = {
      {0x400CCCCDu, true},   // 2.2
      {0x3F800000u, true},   // 1.0
      {0x00000001u, true},   // the smallest positive float
      {0x00000000u, false},  // 0.0
      {0x80000000u, false},  // -0.0
      {0xBF800000u, false},  // -1.0
      {0xC00CCCCDu, false},  // -2.2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.bits);
    // The bits of 1.5f are 0x3FC00000, the value expected below whenever the setter refuses its
    // input.
    driverState.gamma = 1.5f;
    setGamma(floatOfBits(c.bits));
    uint32_t after;
    std::memcpy(&after, &driverState.gamma, sizeof after);
    EXPECT_EQ(after, c.stored ? c.bits : 0x3FC00000u);
  }
}

TEST_F(GammaTest, UnitGammaGivesIdentityTables) {
  // With this fill only index 0x55 could pass without being written.
  std::memset(driverState.GammaDecodeTable, 0x55, 256);
  std::memset(driverState.GammaEncodeTable, 0x55, 256);
  setGamma(1.0f);
  buildGammaTables();
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(driverState.GammaDecodeTable[i], i);
    EXPECT_EQ(driverState.GammaEncodeTable[i], i);
  }
}

TEST_F(GammaTest, DisplayGammaTableValues) {
  struct Case {
    int index;
    int decoded;
    int encoded;
  };
  // 255 x (i/255)^g and ^(1/g) rounded half up, g = 2.2 as a float.
  const Case cases[] = {{0, 0, 0},       {1, 0, 21},      {2, 0, 28},
                        {12, 0, 64},     {64, 12, 136},   {128, 56, 186},
                        {200, 149, 228}, {254, 253, 255}, {255, 255, 255}};
  // Index 64 traced: 64/255 is about 0.251; to the power 2.2 and times 255 it gives 12.2, stored
  // as 12, and to the power 1/2.2 it gives 136.0.
  setGamma(2.2f);
  buildGammaTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(driverState.GammaDecodeTable[c.index], c.decoded);
    EXPECT_EQ(driverState.GammaEncodeTable[c.index], c.encoded);
  }
  // Both curves rise and bracket the identity.
  for (int i = 1; i < 256; ++i) {
    SCOPED_TRACE(i);
    // Not strict, since neighbours can share a value: 1 and 2 both decode to 0.
    EXPECT_LE(driverState.GammaDecodeTable[i - 1], driverState.GammaDecodeTable[i]);
    EXPECT_LE(driverState.GammaEncodeTable[i - 1], driverState.GammaEncodeTable[i]);
    EXPECT_LE(driverState.GammaDecodeTable[i], i);
    EXPECT_GE(driverState.GammaEncodeTable[i], i);
  }
}

TEST_F(GammaTest, PrepareMatchingRebuildsTheTablesForTheCurrentGamma) {
  setGamma(2.2f);
  prepareMatching();
  EXPECT_EQ(driverState.GammaDecodeTable[128], 56);
  setGamma(1.0f);
  EXPECT_EQ(driverState.GammaDecodeTable[128], 56) << "tables follow gamma only when rebuilt";
  prepareMatching();
  // At gamma 1 the tables are the identity again, so 128 maps to itself.
  EXPECT_EQ(driverState.GammaDecodeTable[128], 128);
  EXPECT_EQ(driverState.GammaEncodeTable[128], 128);
}

}  // namespace
