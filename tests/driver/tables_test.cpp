// The tables an open builds: ReciprocalTable, LogTable, ExpTable, and the
// placement of the shade-table blocks.
#include <cstdint>
#include <vector>

#include "driver/renderer_open.h"
#include "perspective/perspective_tables.h"
#include "render/reciprocal_table.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

using TablesTest = DriverTest;

TEST_F(TablesTest, ReciprocalTableEntries) {
  std::vector<int32_t> table(kReciprocalRows * kReciprocalColumns, 0x7EEEEEEE);
  fillReciprocalTable(table.data());
  auto entry = [&](int r, int j) { return table[r * kReciprocalColumns + j]; };
  struct Case {
    int r, j;
    int32_t value;
  };
  const Case cases[] = {
      {33, 1, 65536},  {32, 5, 0},     {0, 1, -2097152}, {64, 1, 2097152},
      {0, 3, -699050},  // truncated toward zero
      {64, 31, 67650}, {31, 7, -9362}, {33, 2, 32768},   {1, 31, -65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r << "," << c.j);
    EXPECT_EQ(entry(c.r, c.j), c.value);
  }
  for (int r = 0; r < kReciprocalRows; ++r) {
    for (int j = 1; j < kReciprocalColumns; ++j) {
      const int64_t exact = (static_cast<int64_t>(r) - 32) * 65536 / j;
      ASSERT_EQ(entry(r, j), exact) << r << "," << j;
    }
  }
}

TEST_F(TablesTest, TheOpenFillsTheReciprocalTable) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  ASSERT_NE(driverState.reciprocalTable, nullptr);
  const int32_t* row32 = driverState.reciprocalTable + 32 * kReciprocalColumns;
  EXPECT_EQ(row32[kReciprocalColumns + 3], 21845);    // dx 1, h 3
  EXPECT_EQ(row32[-kReciprocalColumns + 4], -16384);  // dx -1, h 4
}

TEST_F(TablesTest, LogTableValues) {
  ASSERT_EQ(BuildPerspectiveTables(), 1);
  const uint8_t* log = driverState.LogTable;
  struct Case {
    int m;
    int value;
  };
  const Case cases[] = {{0, 0}, {1, 2}, {128, 150}, {254, 254}, {255, 255}};
  for (const Case& c : cases) EXPECT_EQ(log[c.m], c.value) << c.m;
  for (int m = 1; m < 256; ++m) EXPECT_GE(log[m], log[m - 1]) << m;
  FreePerspectiveTables();
}

TEST_F(TablesTest, ExpTableValues) {
  const int blocks = heapLiveBlocks();
  ASSERT_EQ(BuildPerspectiveTables(), 1);
  EXPECT_EQ(heapLiveBlocks(), blocks + 1);
  ASSERT_EQ(driverState.ExpTable, driverState.expTableBlock + 8192);
  const uint32_t* exp = driverState.ExpTable;
  struct Case {
    int j;
    uint32_t value;
  };
  const Case
      cases[] =
          {
              {-1, 16799959u},      {0, 16754533u},       {256, 8377266u},
              {2048, 65447u},       {6143, 1u},           {6144, 0u},
              {-2048, 0xFFA76580u}, {-2049, 0x0058D700u},  // wrapped
              {7935, 0u},           {7936, 0u},           {8191, 0u},
              {-8192, 0u},  // 2^25-ish shifted left 31: only the low bits remain
          };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.j);
    if (c.j == -8192) {
      // T(256) << 31 keeps bit 31 only if T(256) is odd.
      EXPECT_EQ(exp[c.j] & 0x7FFFFFFFu, 0u);
    } else {
      EXPECT_EQ(exp[c.j], c.value);
    }
  }
  // Within an octave each step down in j is a larger value; an octave lower
  // is twice as large (until the values wrap).
  for (int j = -255; j < 6000; ++j) {
    ASSERT_GE(exp[j - 1], exp[j]) << j;
    if (j >= 0 && j + 256 < 6000) {
      ASSERT_EQ(exp[j + 256], exp[j] >> 1) << j;
    }
  }
  // The negated copy the falling coordinates add, over the whole index range.
  const uint32_t* negated = driverState.negatedExpTable;
  ASSERT_EQ(negated, driverState.expTableBlock + 16384 + 8192);
  for (int j = -8192; j < 8192; ++j) ASSERT_EQ(negated[j] + exp[j], 0u) << j;
  // Building again replaces the block instead of adding one.
  ASSERT_EQ(BuildPerspectiveTables(), 1);
  EXPECT_EQ(heapLiveBlocks(), blocks + 1);
  FreePerspectiveTables();
  EXPECT_EQ(driverState.expTableBlock, nullptr);
  EXPECT_EQ(driverState.ExpTable, nullptr);
  EXPECT_EQ(heapLiveBlocks(), blocks);
}

TEST_F(TablesTest, WithoutItsBlockTheExpTableFails) {
  const int blocks = heapLiveBlocks();
  heapFailAt(1);
  EXPECT_EQ(BuildPerspectiveTables(), 0);
  EXPECT_EQ(driverState.ExpTable, nullptr);
  EXPECT_EQ(heapLiveBlocks(), blocks);
}

// The table starts on the next 256-byte boundary after the block's start and
// ends inside the block.
void expectAlignedInside(const uint8_t* table, const void* block, size_t tableBytes) {
  ASSERT_NE(table, nullptr);
  ASSERT_NE(block, nullptr);
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t at = reinterpret_cast<uintptr_t>(table);
  EXPECT_EQ(at % 256, 0u);
  EXPECT_GT(at, start);
  EXPECT_LE(at, start + 256);
  EXPECT_LE(at + tableBytes, start + tableBytes + 256);
}

struct RendererCase {
  int32_t depth;
  int32_t result;
  int blocks;  // ReciprocalTable and shade blocks held afterwards
  bool shade;
  size_t textureBytes;
};

TEST_F(TablesTest, RendererOpenByDepth) {
  const RendererCase cases[] = {
      {8, 1, 3, true, 8192}, {16, 1, 2, false, 1024}, {15, 1, 2, false, 1024}, {1, 1, 1, false, 0},
      {2, 1, 1, false, 0},   {4, 0, 1, false, 0},     {24, 0, 1, false, 0},    {0, 0, 1, false, 0},
  };
  for (const RendererCase& c : cases) {
    SCOPED_TRACE(c.depth);
    DeviceRecord record{};
    const int blocks = heapLiveBlocks();
    EXPECT_EQ(openRenderer(&record, c.depth), c.result);
    EXPECT_EQ(record.depth, c.depth);
    EXPECT_EQ(record.levelCount, 32);
    EXPECT_EQ(driverState.rendererDepth, c.depth);
    EXPECT_EQ(heapLiveBlocks(), blocks + c.blocks);
    EXPECT_NE(driverState.reciprocalTable, nullptr);
    if (c.shade) {
      expectAlignedInside(driverState.shadeTable, driverState.shadeTableBlock, 4640);
      // Smooth spans may read the grey ramp's whole page; past the table it is zero.
      EXPECT_EQ(driverState.shadeTable[0x1200 + 255], 0);
    } else {
      EXPECT_EQ(driverState.shadeTable, nullptr);
    }
    if (c.textureBytes) {
      expectAlignedInside(driverState.textureShadeTable, driverState.textureShadeTableBlock,
                          c.textureBytes);
    } else {
      EXPECT_EQ(driverState.textureShadeTable, nullptr);
    }
    // A second renderer open replaces, not adds.
    openRenderer(&record, c.depth);
    EXPECT_EQ(heapLiveBlocks(), blocks + c.blocks);
    releaseDeviceResources(false);
    EXPECT_EQ(heapLiveBlocks(), blocks);
  }
}

TEST_F(TablesTest, RendererOpenFailsOnEachAllocation) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    DeviceRecord record{};
    heapFailAt(n);
    EXPECT_EQ(openRenderer(&record, 8), 0);
    heapFailAt(0);
    releaseDeviceResources(false);
    EXPECT_EQ(heapLiveBlocks(), baselineBlocks_);
  }
}

TEST_F(TablesTest, TheOpenAlignsBothShadeTables) {
  TestHost host;
  ASSERT_EQ(host.attachAndOpen("MSWindows"), 1);
  expectAlignedInside(driverState.textureShadeTable, driverState.textureShadeTableBlock, 8192);
  expectAlignedInside(driverState.shadeTable, driverState.shadeTableBlock, 4640);
}

}  // namespace
