// The pass test of every span pixel, shared by the untextured and the
// textured span templates: the screen-door opening first, then the depth
// test, each only where the span form has it.
//
// Depth is unsigned 32-bit, a larger value nearer. Inclusive draws where the
// stored word is at most the running depth (a polygon drawn again at the same
// depth replaces its pixels); Strict only where it is less.
#ifndef ZADI_RENDER_PIXEL_PASS_H
#define ZADI_RENDER_PIXEL_PASS_H

#include <cstdint>

enum class DepthTest { None, Inclusive, Strict };

// `open` is the screen-door decision (dither byte below Opacity), read only
// by screen-door forms; zRow[i] the pixel's ZBuffer word, read only by Depth
// forms (zRow may be null for the others) and only once the pixel is open.
template <bool ScreenDoor, DepthTest Depth>
inline bool pixelPasses(bool open, const uint32_t* zRow, int32_t i, uint32_t depth) {
  bool pass = true;
  if constexpr (ScreenDoor) pass = open;
  if constexpr (Depth == DepthTest::Inclusive) pass = pass && zRow[i] <= depth;
  if constexpr (Depth == DepthTest::Strict) pass = pass && zRow[i] < depth;
  return pass;
}

#endif
