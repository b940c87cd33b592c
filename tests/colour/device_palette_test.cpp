// The palette, its queries and controls and the matcher as a host sees them:
// through _omdev, the opener and the DeviceRecord slots of an opened device.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "driver/state.h"
#include "platform/win32.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

// Each test puts the simulated display into a known state, opens a device through TestHost and
// compares what the palette slots, queries, controls and matcher report with the system palette,
// fixed values or a brute-force search. The colours are read back through the device, and the
// logical palette through the handle that query 4 gives out. driverState is global and shared with
// the device, so the fixture saves it before each test and puts it back afterwards; some tests
// also fill its arrays before the open to show whether the open wrote them.
struct Rgb {
  uint8_t red, green, blue;
};

class DevicePaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsimReset();
    saved_ = driverState;
    host_ = std::make_unique<TestHost>();
  }
  // The host is destroyed first, so whatever its teardown changes in driverState is overwritten by
  // the restored copy.
  void TearDown() override {
    host_.reset();
    driverState = saved_;
  }

  // All 256 entries through the getPaletteEntries slot.
  std::vector<Rgb> entries() {
    // Four bytes per record: red, green, blue and a fourth that the loop below drops.
    std::vector<uint8_t> records(4 * 256, 0);
    EXPECT_EQ(host_->device()->getPaletteEntries(0, 256, records.data()), 1);
    std::vector<Rgb> all;
    for (int i = 0; i < 256; ++i)
      all.push_back({records[4 * i], records[4 * i + 1], records[4 * i + 2]});
    return all;
  }
  static std::vector<PALETTEENTRY> systemPalette() {
    std::vector<PALETTEENTRY> system(256);
    HDC screen = GetDC(nullptr);
    GetSystemPaletteEntries(screen, 0, 256, system.data());
    ReleaseDC(nullptr, screen);
    return system;
  }
  // Query 4 delivers the handle through an int32_t, so it is widened to pointer size before the
  // cast to HPALETTE.
  std::vector<PALETTEENTRY> logicalPalette() {
    int32_t handle = 0;
    EXPECT_EQ(host_->query(4, &handle), 1);
    std::vector<PALETTEENTRY> logical(256);
    EXPECT_EQ(GetPaletteEntries(reinterpret_cast<HPALETTE>(static_cast<intptr_t>(handle)), 0, 256,
                                logical.data()),
              256u);
    return logical;
  }
  int32_t match(Rgb colour) {
    const uint8_t q[3] = {colour.red, colour.green, colour.blue};
    return host_->device()->matchColour(q);
  }

  std::unique_ptr<TestHost> host_;

 private:
  DriverState saved_;
};

TEST_F(DevicePaletteTest, PaletteDisplayKeepsItsStaticColours) {
  winsimSetDisplay(8, 1);
  // Read before the open, so the comparison is with the colours as they stood before the device
  // could touch them.
  const std::vector<PALETTEENTRY> system = systemPalette();
  ASSERT_EQ(host_->attachAndOpen(), 1);
  const std::vector<Rgb> all = entries();
  for (int i = 0; i < 256; ++i) {
    // Skips the default palette's own entries; 0-9 and 231-255 must still hold the system's
    // colours.
    if (i >= 10 && i <= 230) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].red, system[i].peRed);
    EXPECT_EQ(all[i].green, system[i].peGreen);
    EXPECT_EQ(all[i].blue, system[i].peBlue);
  }
  // The default palette, gamma 1.
  EXPECT_EQ(all[11].red, 12);
  EXPECT_EQ(all[50].green, 35);

  // The logical palette: the arrays, with PC_NOCOLLAPSE on the driver's entries.
  const std::vector<PALETTEENTRY> logical = logicalPalette();
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(logical[i].peRed, all[i].red);
    EXPECT_EQ(logical[i].peBlue, all[i].blue);
    // The flagged range is wider than the ramps: entries 231-245 hold system colours, yet carry
    // PC_NOCOLLAPSE.
    EXPECT_EQ(logical[i].peFlags, i >= 10 && i <= 245 ? PC_NOCOLLAPSE : 0);
  }
}

TEST_F(DevicePaletteTest, NonPaletteDisplayHasBlackStaticEntries) {
  for (int bits : {16, 24}) {
    SCOPED_TRACE(bits);
    winsimReset();
    winsimSetDisplay(bits, 0);
    host_ = std::make_unique<TestHost>();
    // A non-zero fill, so a red component that reads 0 below must have been written by the open.
    std::memset(driverState.PaletteRed, 0x77, 256);
    host_->setOptions({{1000, 0}});  // memory DIBs: 8-bit rasters
    ASSERT_EQ(host_->attachAndOpen(), 1);
    const std::vector<Rgb> all = entries();
    for (int i = 0; i < 256; ++i) {
      if (i >= 10 && i <= 230) continue;
      SCOPED_TRACE(i);
      // The OR is zero only when all three components are.
      EXPECT_EQ(all[i].red | all[i].green | all[i].blue, 0);
    }
    EXPECT_EQ(all[11].red, 12);
    int32_t out = -1;
    EXPECT_EQ(host_->query(4, &out), 0) << "no logical palette";
  }
}

TEST_F(DevicePaletteTest, GammaOptionEncodesTheDefaultPalette) {
  host_->setOptions({{2, 1}});
  ASSERT_EQ(host_->attachAndOpen(), 1);
  const std::vector<Rgb> all = entries();
  // Entry 11 is 12 at gamma 1; 64 is what the encode table gives for 12 at gamma 2.2. A component
  // of 0 stays 0, as entry 33's green shows.
  EXPECT_EQ(all[11].red, 64);
  EXPECT_EQ(all[33].red, 64);
  EXPECT_EQ(all[33].green, 0);
  EXPECT_EQ(match({0, 0, 0}), 10);
}

TEST_F(DevicePaletteTest, FailedCaptureLeavesTheArrays) {
  for (const char* failing : {"GetDC", "GetSystemPaletteEntries"}) {
    SCOPED_TRACE(failing);
    winsimReset();
    host_ = std::make_unique<TestHost>();
    // The fill marks the green array: any entry that still reads 0x42 after the open was not
    // written by the capture.
    std::memset(driverState.PaletteGreen, 0x42, 256);
    // Depth 8 by option: the display is not asked, so the first GetDC is the capture's.
    host_->setOptions({{1004, 8}});
    winsimFailCall(failing, 1);
    // A failed capture does not fail the open.
    ASSERT_EQ(host_->attachAndOpen(), 1);
    const std::vector<Rgb> all = entries();
    for (int i : {0, 10, 11, 50, 230, 245, 255}) EXPECT_EQ(all[i].green, 0x42) << i;
  }
}

TEST_F(DevicePaletteTest, SetEntriesReachesTheLogicalPaletteControlTenDoesNot) {
  ASSERT_EQ(host_->attachAndOpen(), 1);
  const std::vector<PALETTEENTRY> before = logicalPalette();
  // Two four-byte records; the 99s must not reach peFlags, which is checked below.
  uint8_t records[8] = {1, 2, 3, 99, 4, 5, 6, 99};
  ASSERT_EQ(host_->device()->setPaletteEntries(100, 2, records), 1);
  uint8_t colour[4] = {200, 201, 202, 0};
  ASSERT_EQ(host_->control(10, 0, colour, 4), 1);
  // Entry 101 was just set to (4, 5, 6) in both places, so afterwards the array reads 200 and the
  // logical palette still 4, which tells the two paths apart.
  ASSERT_EQ(host_->control(10, 101, colour, 4), 1);

  const std::vector<Rgb> all = entries();
  EXPECT_EQ(all[0].red, 200) << "control 10 reaches a static entry";
  EXPECT_EQ(all[100].blue, 3);
  EXPECT_EQ(all[101].red, 200);
  const std::vector<PALETTEENTRY> logical = logicalPalette();
  EXPECT_EQ(logical[0].peRed, before[0].peRed) << "the logical palette keeps entry 0";
  EXPECT_EQ(logical[100].peRed, 1);
  EXPECT_EQ(logical[100].peGreen, 2);
  EXPECT_EQ(logical[100].peBlue, 3);
  EXPECT_EQ(logical[100].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(logical[101].peRed, 4) << "control 10 leaves the logical palette";
  EXPECT_EQ(logical[99].peRed, before[99].peRed);

  // Both ranges leave 10-245 by one entry: the first starts at 9, the second covers 245 and 246.
  EXPECT_EQ(host_->device()->setPaletteEntries(9, 1, records), 0);
  EXPECT_EQ(host_->device()->setPaletteEntries(245, 2, records), 0);
}

TEST_F(DevicePaletteTest, QueriesAndControlsPassThroughTheDevice) {
  int32_t out = -1;
  ASSERT_TRUE(host_->attach());
  EXPECT_EQ(host_->query(11, &out), 0) << "no renderer level before the open";
  // A refused query leaves the caller's value untouched.
  EXPECT_EQ(out, -1);
  ASSERT_EQ(host_->open(), 1);
  const struct {
    int32_t code;
    int32_t value;
  } answers[] = {{1, 8},   {2, 1},  {8, 0x41F80000}, {9, 0x7FFFFF00}, {10, 255},
                 {11, 32}, {13, 0}, {17, 0},         {18, 0x3F400000}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.code);
    // No expected answer is -1, so a query that returned 1 without writing would be caught.
    out = -1;
    EXPECT_EQ(host_->query(a.code, &out), 1);
    EXPECT_EQ(out, a.value);
  }
  float knee = 0.5f;
  EXPECT_EQ(host_->control(9, 0, &knee, 4), 1);
  EXPECT_EQ(host_->query(18, &out), 1);
  // Float answers come back as their bit pattern: 0x3F000000 is the 0.5f set through control 9.
  EXPECT_EQ(out, 0x3F000000);
  EXPECT_EQ(host_->control(8, 1, nullptr, 0), 1);
  EXPECT_EQ(host_->query(17, &out), 1);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(host_->control(2, 4640, &out, 4), 0);
}

TEST_F(DevicePaletteTest, MatcherSlotFindsTheNearestEntry) {
  ASSERT_EQ(host_->attachAndOpen(), 1);
  EXPECT_EQ(match({0, 0, 0}), 10);
  EXPECT_EQ(host_->device()->matchColour(nullptr), -1);
  const std::vector<Rgb> all = entries();
  std::mt19937 random(4);
  for (int n = 0; n < 3000; ++n) {
    const Rgb q = {uint8_t(random()), uint8_t(random()), uint8_t(random())};
    const int32_t found = match(q);
    // Entries 0-9 and 246-255 are not candidates, so they must not be returned even when their
    // colour is nearer.
    ASSERT_GE(found, 10);
    ASSERT_LE(found, 245);
    auto distance = [&](int k) {
      const int r = q.red - all[k].red, g = q.green - all[k].green, b = q.blue - all[k].blue;
      return r * r + g * g + b * b;  // gamma 1: decoded colours are the entries
    };
    int least = INT32_MAX;
    for (int k = 10; k <= 245; ++k) least = std::min(least, distance(k));
    // Distances are compared, not indices, because ties are possible: (6, 0, 0) is 36 away from
    // both entry 10 (0, 0, 0) and entry 33 (12, 0, 0).
    ASSERT_EQ(distance(found), least);
  }
}

TEST_F(DevicePaletteTest, RemovedEntryLeavesTheMatcherAtTheNextRebuild) {
  ASSERT_EQ(host_->attachAndOpen(), 1);
  const std::vector<Rgb> all = entries();
  const Rgb target = all[150];
  // Entry 150 has to be the answer beforehand, or the later checks would say nothing about its
  // removal.
  ASSERT_EQ(match(target), 150);
  int32_t off = 0;
  // Control 14 takes the new flag through the pointer, and zero removes the entry; control 13
  // below reads the flag back.
  ASSERT_EQ(host_->control(14, 150, &off, 4), 1);
  int32_t answer = -1;
  ASSERT_EQ(host_->control(13, 150, &answer, 4), 1);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(match(target), 150) << "until a rebuild the matcher still returns it";
  // Control 12 rebuilds the matcher from the current flags.
  ASSERT_EQ(host_->control(12, 0, nullptr, 0), 1);
  EXPECT_NE(match(target), 150);
}

TEST_F(DevicePaletteTest, NoMatchableEntriesGiveMinusOne) {
  ASSERT_EQ(host_->attachAndOpen(), 1);
  int32_t off = 0;
  // The flag can be cleared for all 256 indices, including those outside 10-245.
  for (int k = 0; k < 256; ++k) ASSERT_EQ(host_->control(14, k, &off, 4), 1);
  ASSERT_EQ(host_->control(12, 0, nullptr, 0), 1);
  EXPECT_EQ(match({0, 0, 0}), -1);
  EXPECT_EQ(match({255, 255, 255}), -1);
}

}  // namespace
