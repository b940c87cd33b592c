// The labels' font: g, j, p, q and y reach below the baseline and no other
// character does, so that "DrawPolygonFlat" cannot read "DrawPolysonFlat".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "host/lib/font.h"

namespace {

std::set<std::pair<int, int>> lit(char c) {
  std::set<std::pair<int, int>> cells;
  for (const zhost::Pixel& p : zhost::textPixels(std::string(1, c), 0, 0)) cells.insert({p.x, p.y});
  return cells;
}

TEST(Font, OnlyTheDescendingLettersReachBelowTheBaseline) {
  const std::string descending = "gjpqy";
  for (int c = 32; c < 127; ++c) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c)));
    int below = 0, wide = 0;
    for (const auto& cell : lit(static_cast<char>(c))) {
      below += cell.second >= zhost::kGlyphHeight;
      wide += cell.first >= zhost::kGlyphWidth ||
              cell.second >= zhost::kGlyphHeight + zhost::kGlyphDescent;
    }
    EXPECT_EQ(wide, 0) << "outside the glyph's cell";
    if (descending.find(static_cast<char>(c)) != std::string::npos) {
      EXPECT_GE(below, 2);
    } else {
      EXPECT_EQ(below, 0);
    }
  }
}

TEST(Font, LettersThatLookAlikeAboveTheBaselineDifferBelowIt) {
  const struct {
    char a, b;
  } pairs[] = {{'g', 's'}, {'g', 'q'}, {'p', 'b'}, {'y', 'u'}, {'j', 'i'}, {'g', 'o'}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(1, p.a) + " " + p.b);
    EXPECT_NE(lit(p.a), lit(p.b));
  }
  // The letters of a label are lit at all, each on its own advance.
  const auto label = zhost::textPixels("DrawPolygonFlat", 3, 3);
  std::set<int> letters;
  for (const zhost::Pixel& pixel : label) letters.insert((pixel.x - 3) / zhost::kGlyphAdvance);
  EXPECT_EQ(letters.size(), 15u);
}

}  // namespace
