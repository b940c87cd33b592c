// A small bitmap font for labels: 5 x 7 glyphs on a 6-pixel advance, for
// the printable ASCII letters, digits and a few signs.
#ifndef ZADI_HOST_LIB_FONT_H
#define ZADI_HOST_LIB_FONT_H

#include <string>
#include <vector>

namespace zhost {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

struct Pixel {
  int x, y;
};

// The lit pixels of `text` set at (x, y), its top-left corner; characters
// the font lacks are blanks.
std::vector<Pixel> textPixels(const std::string& text, int x, int y);

}  // namespace zhost

#endif
