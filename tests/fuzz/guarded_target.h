// The render target the drawing fuzzers draw into: a device opened through
// the test host as a host opens it, and a raster whose pixels the host
// supplies, with guard bytes on every side, made current by render begin. A
// second, larger raster makes the ZBuffer reach past the target raster on the
// right and below; those words are the ZBuffer's guard. The guards hold 0,
// which no drawing operation writes: shade tables and lit texels hold matched
// entries (10 to 245) or 255, and texel 0 is transparent.
#ifndef ZADI_TESTS_FUZZ_GUARDED_TARGET_H
#define ZADI_TESTS_FUZZ_GUARDED_TARGET_H

#include <cstddef>
#include <cstdint>

namespace guarded_target {

// Odd sizes, so that no row ends on a word boundary.
constexpr int32_t kWidth = 61;
constexpr int32_t kHeight = 37;
constexpr int32_t kGuard = 24;  // bytes (pixels) and ZBuffer words on each guarded side

// Drawing operations of one kind: their relative slots in the primitive
// tables and the fewest vertices each takes.
struct PrimitiveFamily {
  const int* slots;
  int slotCount;
  int fewestVertices;
  const char* name;  // for the report of a stray write
};

// One input: a camera (perspective or parallel), a clear of the raster and
// its depth, then up to eight primitives of the family, each from either
// primitive table, either facing, with a material and fewestVertices to 8
// vertices. Vertices lie inside the raster: screen positions anywhere from
// (0, 0) to (kWidth, kHeight) inclusive, as transformVertices gives for a
// vertex it finds inside; any depth and texture coordinates; light 0 to
// 0x1F0000; a positive camera depth. Materials have any opacity and render
// flags, a colour word naming one of the ShadeTable's ramps, and a 128 x 128
// texture. Aborts, naming the pixel or ZBuffer word, when a guard changed.
void drawPrimitives(const uint8_t* data, size_t size, const PrimitiveFamily& family);

}  // namespace guarded_target

#endif
