// Renderer-level query codes and their conditions.
#include <gtest/gtest.h>

#include <cstdint>

#include "colour/palette.h"
#include "tests/colour/colour_fixture.h"

namespace {

// Asks rendererQuery for each code at several depths and checks both the result and the word
// written. The output starts as this marker, so a refused query can be shown to have left it
// alone. Further tests vary the size and pointer, and follow one setting through its query.
constexpr int32_t kUntouched = 0x5EED5EED;

struct QueryCase {
  int32_t code;
  int32_t depth;
  int32_t result;
  int32_t value;  // written when result is 1
};

using RendererQueryTest = ColourTest;

TEST_F(RendererQueryTest, CodesByDepth) {
  driverState.sineShading = 1;
  driverState.shadeKnee = 0.5f;  // 0x3F000000
  const QueryCase cases[] = {
      {1, 8, 1, 8},           {1, 16, 1, 16},         {2, 8, 1, 1},          {2, 16, 1, 0},
      {8, 8, 1, 0x41F80000},  {8, 16, 1, 0x41F80000}, {9, 8, 1, 0x7FFFFF00}, {9, 16, 1, 0x7FFFFF00},
      {10, 8, 1, 255},        {10, 15, 1, 255},       {11, 8, 1, 32},        {11, 16, 0, 0},
      {13, 8, 1, 0},          {13, 16, 1, 0},         {17, 8, 1, 1},         {17, 16, 0, 0},
      {18, 8, 1, 0x3F000000}, {18, 15, 0, 0},         {0, 8, 0, 0},          {3, 8, 0, 0},
      {4, 8, 0, 0},           {12, 8, 0, 0},          {14, 8, 0, 0},         {16, 8, 0, 0},
      {19, 8, 0, 0},          {-1, 8, 0, 0},          {1000, 8, 0, 0},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " depth " << c.depth);
    setDepth(c.depth);
    int32_t out = kUntouched;
    EXPECT_EQ(rendererQuery(c.code, &out, 4), c.result);
    EXPECT_EQ(out, c.result ? c.value : kUntouched);
  }
}

TEST_F(RendererQueryTest, SizeAndPointerAreChecked) {
  // These are the codes that answer at depth 8. The loop sets no depth, so it relies on the
  // fixture starting at one where 11, 17 and 18 answer.
  for (int32_t code : {1, 2, 8, 9, 10, 11, 13, 17, 18}) {
    for (int32_t size : {3, 0, -1, -4}) {
      SCOPED_TRACE(testing::Message() << "code " << code << " size " << size);
      int32_t out = kUntouched;
      EXPECT_EQ(rendererQuery(code, &out, size), 0);
      EXPECT_EQ(out, kUntouched);
    }
    EXPECT_EQ(rendererQuery(code, nullptr, 4), 0);
    int32_t wide[2] = {kUntouched, kUntouched};
    EXPECT_EQ(rendererQuery(code, wide, 8), 1);
    EXPECT_EQ(wide[1], kUntouched) << "only one word is written";
  }
}

TEST_F(RendererQueryTest, SineShadingFollowsTheSetting) {
  for (int32_t sine : {0, 1}) {
    driverState.sineShading = sine;
    // Differs from both possible answers, so a query that wrote nothing would fail.
    int32_t out = -1;
    ASSERT_EQ(rendererQuery(17, &out, 4), 1);
    EXPECT_EQ(out, sine);
  }
}

}  // namespace
