// A base fixture for tests that call driver operations directly rather than
// through an opened device: it saves DriverState, gives the driver a host of
// its own at a chosen depth with shade tables to build into, checks that the
// test left no driver block allocated, and restores everything after.
#ifndef ZADI_TESTS_SUPPORT_DIRECT_DRIVER_FIXTURE_H
#define ZADI_TESTS_SUPPORT_DIRECT_DRIVER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>

#include "colour/match.h"
#include "colour/shade.h"
#include "driver/heap.h"
#include "driver/state.h"
#include "platform/winsim.h"

class DirectDriverTest : public ::testing::Test {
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
  uint8_t* shadeTable() { return shadeTable_; }
  uint8_t* textureShadeTable() { return textureShadeTable_; }

  HostContext host_;
  int liveAtStart_ = 0;

 private:
  DriverState saved_;
  alignas(256) uint8_t shadeTable_[4640] = {};
  alignas(256) uint8_t textureShadeTable_[kTextureShadePages * 256] = {};
};

#endif
