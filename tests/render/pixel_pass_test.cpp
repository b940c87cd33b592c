// The shared pass test: a closed screen door refuses the pixel whatever the
// depth test would say, in every combination, including screen-door forms
// with the inclusive test that no span routine uses yet.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/pixel_pass.h"

namespace {

struct PassCase {
  bool open;
  uint32_t stored;
  uint32_t depth;
  bool none, inclusive, strict;              // without screen door
  bool doorNone, doorInclusive, doorStrict;  // with screen door
};

const PassCase kCases[] = {
    // open  stored depth  none incl strict | door: none incl strict
    {true, 100, 200, true, true, true, true, true, true},
    {true, 200, 200, true, true, false, true, true, false},
    {true, 300, 200, true, false, false, true, false, false},
    {false, 100, 200, true, true, true, false, false, false},
    {false, 200, 200, true, true, false, false, false, false},
    {false, 300, 200, true, false, false, false, false, false},
    {true, 0xFFFFFFFF, 0, true, false, false, true, false, false},  // unsigned compare
    {true, 0, 0xFFFFFFFF, true, true, true, true, true, true},
};

TEST(PixelPasses, ScreenDoorThenDepthInEveryCombination) {
  for (const PassCase& k : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "open " << k.open << " stored " << k.stored << " depth " << k.depth);
    const uint32_t* z = &k.stored;
    EXPECT_EQ((pixelPasses<false, DepthTest::None>(k.open, nullptr, 0, k.depth)), k.none);
    EXPECT_EQ((pixelPasses<false, DepthTest::Inclusive>(k.open, z, 0, k.depth)), k.inclusive);
    EXPECT_EQ((pixelPasses<false, DepthTest::Strict>(k.open, z, 0, k.depth)), k.strict);
    EXPECT_EQ((pixelPasses<true, DepthTest::None>(k.open, nullptr, 0, k.depth)), k.doorNone);
    EXPECT_EQ((pixelPasses<true, DepthTest::Inclusive>(k.open, z, 0, k.depth)), k.doorInclusive);
    EXPECT_EQ((pixelPasses<true, DepthTest::Strict>(k.open, z, 0, k.depth)), k.doorStrict);
  }
}

}  // namespace
