// A small bitmap font for labels: 5 x 7 glyphs on a 6-pixel advance, for
// the printable ASCII letters, digits and a few signs; g, j, p, q and y
// reach 2 rows below the baseline.
#ifndef ZADI_HOST_LIB_FONT_H
#define ZADI_HOST_LIB_FONT_H

#include <string>
#include <vector>

namespace zhost {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;   // from the top of a capital to the baseline
constexpr int kGlyphDescent = 2;  // the rows below it that descenders take
constexpr int kGlyphAdvance = 6;

struct Pixel {
  int x, y;
};

// The lit pixels of `text` set at (x, y), its top-left corner; characters
// the font lacks are blanks.
std::vector<Pixel> textPixels(const std::string& text, int x, int y);

}  // namespace zhost

#endif
