// The TriangleHandlerTable and the PrimitiveOperations the installer reads.
#include <cstdint>
#include <set>
#include <string>

#include "render/primitive_ops.h"
#include "render/primitives.h"
#include "render/triangle_handlers.h"
#include "tests/support/render_fixture.h"

namespace {

// Checks the two tables that drawing is dispatched through, first by name and then by drawing.
// Flags and a mask pass through triangleHandlerIndex to a table index, and handlerName turns that
// into text the tests can compare; an index without a name reads "(none)". The primitive
// operations are checked for their slots and functions, and the untextured ones are then run in
// both forms against a full depth buffer.
std::string nameAt(int32_t subTable, uint8_t renderFlags, int32_t handlerMask) {
  const char* name = handlerName(triangleHandlerIndex(subTable, renderFlags, handlerMask));
  return name ? name : "(none)";
}

// The expected names show bit 0 as lit, bit 1 as perspective and bit 2 as dithered. Flags 0x07
// under mask 5 leave 5, lit and dithered but linear; 0x0D under mask 7 also leaves 5.
TEST(TriangleHandlerTable, ChoosesByFlagsUnderTheMask) {
  struct Case {
    int32_t subTable;
    uint8_t flags;
    int32_t mask;
    const char* handler;
  } cases[] = {
      // All three flags under a parallel camera: perspective masked off.
      {kHandlersFlatLit, 0x07, 5, "TexLinearFlatLitDithered"},
      {kHandlersSmoothLit, 0x07, 5, "TexLinearSmoothLit"},
      {kHandlersFlatLit, 0x07, 7, "TexPerspFlatLitDithered"},
      {kHandlersSmoothLitDepth, 0x07, 7, "TexPerspSmoothLitDepth"},
      {kHandlersFlatLitDepth, 0x02, 7, "TexPerspUnlitDepth"},
      {kHandlersFlatLitDepth, 0x02, 5, "TexLinearUnlitDepth"},
      {kHandlersSmoothLit, 0x00, 7, "TexLinearUnlit"},
      {kHandlersSmoothLit, 0x04, 7, "TexLinearUnlitDithered"},
      {kHandlersSmoothLit, 0x05, 7, "TexLinearSmoothLit"},      // smooth-lit ignores dithering
      {kHandlersFlatLit, 0x0D, 7, "TexLinearFlatLitDithered"},  // two-sided bit not indexed
      // Screen-door ignores dithered sampling.
      {kHandlersFlatLitScreenDoor, 0x04, 7, "TexLinearUnlitScreenDoor"},
      {kHandlersFlatLitScreenDoor, 0x07, 7, "TexPerspFlatLitScreenDoor"},
      {kHandlersSmoothLitScreenDoor, 0x07, 5, "TexLinearSmoothLitScreenDoor"},
      {kHandlersSmoothLitScreenDoorDepth, 0x06, 7, "TexPerspUnlitScreenDoorDepth"},
      {kHandlersFlatLitScreenDoorDepth, 0x01, 7, "TexLinearFlatLitScreenDoorDepth"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << "sub-table " << k.subTable << " flags " << int{k.flags} << " mask " << k.mask);
    EXPECT_EQ(nameAt(k.subTable, k.flags, k.mask), k.handler);
  }
}

TEST(TriangleHandlerTable, DepthSubTablesHoldTheDepthFormsOfTheirPlainOnes) {
  // Sub-tables hold eight entries each, an even one plain and the next its depth form: sub-table
  // 2, index 5 is entry 21, and its depth form is entry 29.
  for (int32_t sub = 0; sub < 8; sub += 2) {
    for (int32_t index = 0; index < 8; ++index) {
      SCOPED_TRACE(testing::Message() << "sub-table " << sub << " index " << index);
      const std::string plain = handlerName(sub * 8 + index);
      EXPECT_EQ(handlerName((sub + 1) * 8 + index), plain + "Depth");
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(plain.rfind("Tex", 0), 0u);
      EXPECT_EQ(plain.find("Depth"), std::string::npos);
      // Unlit entries are the same in the flat-lit and smooth-lit columns.
      if (!(index & 1)) {
        // Adding 4 modulo 8 pairs sub-table 0 with 4 and 2 with 6, in both directions.
        EXPECT_EQ(plain, handlerName(((sub + 4) % 8) * 8 + index));
      }
    }
  }
  // A name does not prove that a function is present, so the pointers are checked separately.
  for (int32_t index = 0; index < kTriangleHandlerCount; ++index) {
    EXPECT_NE(TriangleHandlerTable[index].handler, nullptr);
  }
  EXPECT_EQ(handlerName(-1), nullptr);
  EXPECT_EQ(handlerName(kTriangleHandlerCount), nullptr);
}

TEST(PrimitiveOperationsTable, NamesTheFourteenSlots) {
  // Slot numbers have gaps, such as 2, 3 and 16 to 19, so a slot is not a position in
  // PrimitiveOperations.
  const std::set<int32_t> slots = {0, 1, 4, 5, 8, 9, 12, 13, 14, 15, 20, 21, 22, 23};
  std::set<int32_t> seen;
  for (const PrimitiveOperation& op : PrimitiveOperations) {
    seen.insert(op.slot);
    // Catches a row that gives the same function for both forms, which the slot check would miss.
    EXPECT_NE(op.plain, op.depth) << op.name;
  }
  EXPECT_EQ(seen, slots);
  EXPECT_STREQ(PrimitiveOperations[0].name, "DrawPointsFlat");
  EXPECT_EQ(PrimitiveOperations[0].depth, &DrawPointsFlatDepth);
  EXPECT_STREQ(PrimitiveOperations[13].name, "DrawTexturedSmoothScreenDoor");
  EXPECT_EQ(PrimitiveOperations[13].plain, &DrawTexturedSmoothScreenDoor);
}

// Over a ZBuffer holding the nearest depth everywhere, each untextured
// plain operation draws and its Depth form draws nothing; all return 0.
TEST_F(RenderTest, EachDepthFormTestsTheZBuffer) {
  RenderTarget target(12, 12);
  for (const PrimitiveOperation& op : PrimitiveOperations) {
    if (op.slot >= 20) continue;  // textured: by their handlers
    for (bool depth : {false, true}) {
      SCOPED_TRACE(testing::Message() << op.name << (depth ? "Depth" : ""));
      target.clear();
      // Larger depths are nearer and compare unsigned, so vertices at depth 100 fail the strict
      // and the inclusive test alike.
      target.clearDepth(0xFFFFFFFFu);
      // Three vertices that enclose an area give points, lines and filled polygons alike something
      // to draw.
      TestPolygon polygon({vertexAt(5, 1, 100, 0x30000), vertexAt(1, 9, 100, 0x30000),
                           vertexAt(10, 9, 100, 0x30000)},
                          0x40, 0x30000);
      // The second argument 0 means not back-facing; otherwise a one-sided polygon could be
      // rejected before any depth test.
      EXPECT_EQ((depth ? op.depth : op.plain)(polygon.record(), 0), 0);
      EXPECT_EQ(target.drawnCount() > 0, !depth);
    }
  }
}

}  // namespace
