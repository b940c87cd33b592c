// A fixture for tests that call the shading and conversion operations
// directly, with a dark colour of the test's choosing.
#ifndef ZADI_TESTS_SHADE_SHADE_FIXTURE_H
#define ZADI_TESTS_SHADE_SHADE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/direct_driver_fixture.h"

class ShadeTest : public DirectDriverTest {
 protected:
  void setDarkColour(int32_t red, int32_t green, int32_t blue) {
    host_.darkColour[0] = red;
    host_.darkColour[1] = green;
    host_.darkColour[2] = blue;
  }
};

#endif
