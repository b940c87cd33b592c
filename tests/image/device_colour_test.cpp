// Single colours to and from the DeviceColour of each depth.
#include <gtest/gtest.h>

#include "image/convert.h"
#include "tests/support/direct_driver_fixture.h"

namespace {

// Runs table-driven checks on packing 16-bit colour components into a device pixel, on unpacking
// them again, and on a shift-and-add helper. The conversions take no depth argument, so setDepth
// has to run before the calls it is meant to affect, and a later case simply overrides it. The
// packing and unpacking tables pin exact bits on their own. The round trip then joins both
// directions and compares the result with a mask of the surviving bits.
class DeviceColourTest : public DirectDriverTest {};

// At depths 15 and 16 a field is the top of its 16-bit component moved into place, the lower bits
// dropped. At depth 16, green 0x0400 >> 5 gives 0x0020 and blue 0x0800 >> 11 gives 1, hence
// 0x0021. At depth 15, blue 0x07FF is one short of the first step and gives 0.
TEST_F(DeviceColourTest, ColourToPixelByDepth) {
  struct Case {
    int32_t depth;
    int32_t colour[3];
    uint32_t pixel;
  } cases[] = {
      {1, {0xFFFF, 0x8000, 0x1234}, 0xFF801200u},
      {2, {0x00FF, 0xFF00, 0x0100}, 0x00FF0100u},
      // High half 5-6-5, low half the colour word (pure red: 104).
      {8, {0xFFFF, 0, 0}, 0xF8000000u | 104},
      {8, {0, 0xFFFF, 0}, 0x07E00000u | 1640},
      {8, {0x0800, 0x0400, 0x0800}, 0x08210000u | 4608},
      {15, {0xFFFF, 0, 0}, 0x7C00},
      {15, {0xFFFF, 0xFFFF, 0xFFFF}, 0x7FFF},
      {15, {0x0800, 0x0800, 0x07FF}, 0x0420},
      {16, {0xFFFF, 0, 0}, 0xF800},
      {16, {0, 0xFFFF, 0}, 0x07E0},
      {16, {0, 0x0400, 0x0800}, 0x0021},
      // Components outside 0..65535 go through the same 32-bit shifts, the
      // right shift keeping the sign, whatever bits that spreads.
      {15, {-1, 0, 0}, 0xFFFFFC00u},
      {15, {0, 0, -0x800}, 0xFFFFFFFFu},
      {16, {0, -0x400, 0}, 0xFFFFFFE0u},
      {16, {0x10000, 0, 0}, 0x10000u},
      {8, {-1, -1, -1}, 0xFFFF0000u | 4608},
      {24, {0xFFFF, 0xFFFF, 0xFFFF}, 0},
      {32, {0xFFFF, 0xFFFF, 0xFFFF}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " colour " << c.colour[0] << ","
                                    << c.colour[1] << "," << c.colour[2]);
    setDepth(c.depth);
    EXPECT_EQ(colourToPixel(c.colour), c.pixel);
  }
}

TEST_F(DeviceColourTest, PixelToColourByDepth) {
  struct Case {
    int32_t depth;
    uint32_t pixel;
    int32_t colour[3];
  } cases[] = {
      {16, 0xF800, {0xF800, 0, 0}},
      {16, 0x07E0, {0, 0xFC00, 0}},
      {16, 0x001F, {0, 0, 0xF800}},
      {15, 0x7FFF, {0xF800, 0xF800, 0xF800}},
      {15, 0x03E0, {0, 0xF800, 0}},
      // Depth 8 recovers the 5-6-5 copy only; the colour word is ignored.
      {8, 0xF8000068u, {0xF800, 0, 0}},
      {8, 0x07E01234u, {0, 0xFC00, 0}},
      {8, 0x001FFFFFu, {0, 0, 0xF800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " pixel " << std::hex << c.pixel);
    setDepth(c.depth);
    // Starts at -1, a value no row expects, so a component left unwritten fails even where 0 is
    // expected.
    int32_t colour[3] = {-1, -1, -1};
    pixelToColour(c.pixel, colour);
    EXPECT_EQ(colour[0], c.colour[0]);
    EXPECT_EQ(colour[1], c.colour[1]);
    EXPECT_EQ(colour[2], c.colour[2]);
  }
}

TEST_F(DeviceColourTest, PixelToColourWritesNothingAtOtherDepths) {
  for (int32_t depth : {1, 2, 24}) {
    setDepth(depth);
    int32_t colour[3] = {7, 8, 9};
    pixelToColour(0xFFFFFFFFu, colour);
    EXPECT_EQ(colour[0], 7) << depth;
    EXPECT_EQ(colour[1], 8) << depth;
    EXPECT_EQ(colour[2], 9) << depth;
  }
}

TEST_F(DeviceColourTest, RoundTripKeepsTheTopBitsOfEachComponent) {
  struct Case {
    int32_t depth;
    int32_t keep[3];
  } cases[] = {{8, {0xF800, 0xFC00, 0xF800}},
               {15, {0xF800, 0xF800, 0xF800}},
               {16, {0xF800, 0xFC00, 0xF800}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    setDepth(c.depth);
    for (int32_t v = 0; v <= 0xFFFF; v += 0x0123) {
      // The mask keeps the third component in 16 bits, since v * 7 outgrows them. For v = 0x0123
      // at depth 16 the triple is 0x0123, 0xFEDC, 0x07F5 and comes back as 0, 0xFC00, 0.
      const int32_t colour[3] = {v, 0xFFFF - v, (v * 7) & 0xFFFF};
      int32_t back[3] = {};
      pixelToColour(colourToPixel(colour), back);
      for (int i = 0; i < 3; ++i)
        ASSERT_EQ(back[i], colour[i] & c.keep[i]) << "value " << v << " component " << i;
    }
  }
}

// The result is a * 256 + b modulo 2^32, the same at the three depths tried: 0x01000000 is shifted
// out entirely and leaves 5, while -1 and 0 give -256.
TEST_F(DeviceColourTest, ShiftAddPixelWrapsInThirtyTwoBits) {
  struct Case {
    int32_t a, b, result;
  } cases[] = {
      {1, 2, 258},   {0x01000000, 5, 5}, {0x7FFFFFFF, 1, static_cast<int32_t>(0xFFFFFF01u)},
      {-1, 0, -256}, {0, -1, -1},
  };
  for (int32_t depth : {8, 16, 24}) {
    setDepth(depth);
    for (const Case& c : cases)
      EXPECT_EQ(shiftAddPixel(c.a, c.b), c.result) << depth << ": " << c.a << "," << c.b;
  }
}

}  // namespace
