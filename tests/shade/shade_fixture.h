// A fixture for tests that call the shading and conversion operations
// directly: it saves DriverState, gives the driver a host of its own at a
// chosen depth with tables to build into, and restores everything after.
#ifndef ZADI_TESTS_SHADE_SHADE_FIXTURE_H
#define ZADI_TESTS_SHADE_SHADE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>

#include "colour/match.h"
#include "driver/heap.h"
#include "driver/state.h"
#include "platform/winsim.h"

class ShadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsimReset();
    saved_ = driverState;
    driverState.matchTree = nullptr;
    host_ = {};
    host_.device.depth = 8;
    host_.device.matchColour = matchColour;
    driverState.host = &host_;
    driverState.shadeTable = shadeTable_;
    driverState.textureShadeTable = textureShadeTable_;
    liveAtStart_ = heapLiveBlocks();
  }

  void TearDown() override {
    heapFailAt(0);
    releaseMatchTree();
    EXPECT_EQ(heapLiveBlocks(), liveAtStart_) << "the test left driver blocks allocated";
    driverState = saved_;
  }

  void setDepth(int32_t depth) { host_.device.depth = depth; }
  void setDarkColour(int32_t red, int32_t green, int32_t blue) {
    host_.darkColour[0] = red;
    host_.darkColour[1] = green;
    host_.darkColour[2] = blue;
  }
  uint8_t* shadeTable() { return shadeTable_; }
  uint8_t* textureShadeTable() { return textureShadeTable_; }

  HostContext host_;

 private:
  DriverState saved_;
  int liveAtStart_ = 0;
  alignas(256) uint8_t shadeTable_[4640] = {};
  alignas(256) uint8_t textureShadeTable_[8192] = {};
};

#endif
