// quantiseImage and extractIndexChannel, reached through convertImage at
// depth 8: the remap shortcut, serpentine error diffusion against a plain
// reference, gamma-decoded matching, edge sinks, and failures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "colour/match.h"
#include "image/convert.h"
#include "image_fixture.h"

namespace {

using Query = std::array<uint8_t, 3>;

// The matcher slot, recording every query it answers.
std::vector<Query>* recordedQueries = nullptr;

// A plain function for the device's matcher slot, so it reaches the running test's list through a
// global pointer. Only calls through the slot are recorded; the tests call matchColour directly
// for expected values and leave the list unchanged.
int32_t recordingMatch(const uint8_t* rgb) {
  if (recordedQueries) recordedQueries->push_back({rgb[0], rgb[1], rgb[2]});
  return matchColour(rgb);
}

// Each test converts source_ into result_. The source pixels belong to the sourceBytes_ vector,
// while the result's block comes from the driver heap and has to be released with heapFree.
class QuantiseTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    recordedQueries = &queries_;
    host_.device.matchColour = recordingMatch;
    setGammaValue(1.0f);
  }
  void TearDown() override {
    // Cleared because queries_ dies with the fixture, and the global would otherwise point at a
    // destroyed vector.
    recordedQueries = nullptr;
    heapFree(result_.pixels);
    ImageTest::TearDown();
  }

  // Gamma and palette are inputs to prepareMatching, so both this helper and usePalette end by
  // calling it; writing driverState alone would leave the matcher working from the earlier values.
  void setGammaValue(float gamma) {
    driverState.gamma = gamma;
    prepareMatching();
  }

  // Only these entries, with these colours, are matchable.
  void usePalette(const std::vector<std::pair<int, Rgb>>& entries) {
    for (uint32_t& word : driverState.MatchableEntries) word = 0;
    for (const auto& [index, colour] : entries) {
      driverState.PaletteRed[index] = colour.r;
      driverState.PaletteGreen[index] = colour.g;
      driverState.PaletteBlue[index] = colour.b;
      // One bit per palette entry, 32 to a word: entry 40 is bit 8 of word 1. The unsigned 1 keeps
      // a shift by 31 well defined.
      driverState.MatchableEntries[index / 32] |= 1u << (index % 32);
    }
    prepareMatching();
  }

  // A 24-bit source of `width` x `height` from a pattern; rows padded.
  void makeRgbSource(int32_t width, int32_t height, const SourcePattern& pattern) {
    // Deliberately neither packed nor a multiple of 4 for every width: 37 pixels take 111 bytes in
    // a stride of 116. Code that steps by the row's pixel bytes instead of the stride drifts into
    // the 0xEE padding.
    const int32_t stride = 3 * width + 5;
    sourceBytes_.assign(static_cast<size_t>(stride) * height, 0xEE);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const Rgb c = pattern(x, y);
        uint8_t* p = &sourceBytes_[static_cast<size_t>(y) * stride + 3 * x];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    }
    // Comes after the vector has its final size, because assign may move the storage and
    // describeSource keeps a raw pointer to it.
    describeSource(width, height, 24, stride);
  }

  // An 8-bit source of indices into palette_.
  void makeIndexedSource(int32_t width, int32_t height, const std::vector<uint8_t>& indices) {
    sourceBytes_ = indices;
    describeSource(width, height, 8, width);
  }

  // source_ over sourceBytes_, with palette_.
  void describeSource(int32_t width, int32_t height, int32_t depth, int32_t stride) {
    source_ = {};
    source_.pixels = sourceBytes_.data();
    source_.imageWidth = width;
    source_.imageHeight = height;
    source_.imageDepth = depth;
    source_.stride = stride;
    source_.palette = palette_;
  }

  // Success is the address of result_ and failure is null, which is why the tests compare the
  // returned pointer. A test that converts repeatedly frees the old block and clears result_
  // itself.
  Image* convert(int32_t flags) { return convertImage(&source_, &result_, flags); }
  uint8_t resultAt(int32_t x, int32_t y) const { return result_.pixels[y * result_.stride + x]; }

  Image source_ = {};
  Image result_ = {};
  std::vector<uint8_t> sourceBytes_;
  std::vector<Query> queries_;
};

// A gradient with hashed noise on top, repeatable from x and y alone, so a test can recompute any
// source pixel. The products are unsigned and may wrap; the casts keep the low byte.
Rgb noisy(int32_t x, int32_t y) {
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  return {static_cast<uint8_t>(x * 9 + (h & 31)), static_cast<uint8_t>(y * 13 + ((h >> 5) & 31)),
          static_cast<uint8_t>((x + y) * 5 + ((h >> 10) & 63))};
}

// Floyd-Steinberg in a serpentine scan, written plainly over a whole error
// image with bounds tests instead of edge sinks.
std::vector<uint8_t> referenceDiffusion(const Image& source, bool linear) {
  const int32_t w = source.imageWidth, h = source.imageHeight;
  // One row more than the image, so that the last row can pass its shares down without a bounds
  // test.
  std::vector<std::array<int32_t, 3>> error(static_cast<size_t>(w) * (h + 1), {0, 0, 0});
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  const uint8_t* decode = driverState.GammaDecodeTable;
  const uint8_t* palette[3] = {driverState.PaletteRed, driverState.PaletteGreen,
                               driverState.PaletteBlue};
  for (int32_t y = 0; y < h; ++y) {
    const int32_t a = y % 2 == 0 ? 1 : -1;
    // Carries the 7/16 share to the next pixel of the scan. Starting again at zero for each row
    // drops the share left over at the end of the row before.
    std::array<int32_t, 3> ahead = {0, 0, 0};
    for (int32_t i = 0; i < w; ++i) {
      const int32_t x = a > 0 ? i : w - 1 - i;
      const uint8_t* rgb = source.pixels + y * source.stride + 3 * x;
      int32_t c[3];
      uint8_t query[3];
      for (int k = 0; k < 3; ++k) {
        ahead[k] += error[y * w + x][k];
        // Values are 8.8 fixed point. The clamp keeps the high byte within 0..255 after error is
        // added; without it, the cast for the query would wrap a bright pixel to a dark one.
        c[k] = std::min(std::max((rgb[k] << 8) + ahead[k], 0), 0xFFFF);
        query[k] = linear ? decode[c[k] >> 8] : static_cast<uint8_t>(c[k] >> 8);
      }
      const int32_t m = matchColour(query);
      out[y * w + x] = static_cast<uint8_t>(m);
      for (int k = 0; k < 3; ++k) {
        const int32_t p = linear ? decode[palette[k][m]] : palette[k][m];
        // Rounds down for negative differences too, as an arithmetic shift by 4 does: a difference
        // of -1 gives -1, where integer division would give 0. The weights 3, 5, 1 and 7 below add
        // up to 16.
        const int32_t e = static_cast<int32_t>(std::floor((c[k] - (p << 8)) / 16.0));
        if (x + a >= 0 && x + a < w) error[(y + 1) * w + x + a][k] += 3 * e;
        error[(y + 1) * w + x][k] += 5 * e;
        // Behind the scan means x - a, so on odd rows this is the right-hand neighbour. Shares
        // that would leave the row are discarded.
        if (x - a >= 0 && x - a < w) error[(y + 1) * w + x - a][k] += e;
        ahead[k] = 7 * e;
      }
    }
  }
  return out;
}

TEST_F(QuantiseTest, DiffusionMatchesAPlainReference) {
  for (bool linear : {false, true}) {
    SCOPED_TRACE(linear ? "gamma-decoded" : "stored colours");
    // Set for both passes, so the decode table is in place even when flags 1 should ignore it. Bit
    // 0 of the flags asks for diffusion, bit 1 for gamma-decoded matching.
    setGammaValue(2.2f);
    std::vector<std::pair<int, Rgb>> entries;
    std::mt19937 random(7);
    for (int i = 10; i < 60; ++i) {
      entries.push_back({i, Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                static_cast<uint8_t>(random())}});
    }
    usePalette(entries);
    makeRgbSource(37, 23, noisy);
    // The block must be freed before result_ is cleared, or the pointer from the first pass is
    // lost.
    heapFree(result_.pixels);
    result_ = {};
    ASSERT_EQ(convert(linear ? 3 : 1), &result_);
    const std::vector<uint8_t> expected = referenceDiffusion(source_, linear);
    for (int32_t y = 0; y < 23; ++y) {
      for (int32_t x = 0; x < 37; ++x)
        ASSERT_EQ(resultAt(x, y), expected[y * 37 + x]) << x << ", " << y;
    }
  }
}

TEST_F(QuantiseTest, OddRowsAreScannedRightToLeft) {
  // Every source colour is a palette colour: no error, so the queries are
  // the source colours in scan order.
  std::vector<std::pair<int, Rgb>> entries;
  for (int i = 0; i < 8; ++i) entries.push_back({20 + i, Rgb{static_cast<uint8_t>(30 * i), 7, 9}});
  usePalette(entries);
  const SourcePattern pattern = [](int32_t x, int32_t y) {
    return Rgb{static_cast<uint8_t>(30 * (x + 4 * y)), 7, 9};
  };
  makeRgbSource(4, 2, pattern);
  ASSERT_EQ(convert(1), &result_);
  // Row 0 asks for colours 0 to 3 from the left, row 1 for 7 down to 4 from the right. The stored
  // indices still follow x, which the loop at the end checks.
  const int expectedOrder[8] = {0, 1, 2, 3, 7, 6, 5, 4};
  ASSERT_EQ(queries_.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(queries_[i][0], 30 * expectedOrder[i]) << i;
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(resultAt(x, y), 20 + x + 4 * y);
  }
}

TEST_F(QuantiseTest, WithoutDiffusionTheScanDirectionDoesNotShow) {
  std::vector<std::pair<int, Rgb>> entries;
  for (int i = 0; i < 40; ++i) {
    entries.push_back({10 + i, Rgb{static_cast<uint8_t>(6 * i), static_cast<uint8_t>(255 - 5 * i),
                                   static_cast<uint8_t>(i * i % 256)}});
  }
  usePalette(entries);
  makeRgbSource(9, 6, noisy);
  ASSERT_EQ(convert(0), &result_);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 9; ++x) {
      const Rgb c = noisy(x, y);
      const uint8_t query[3] = {c.r, c.g, c.b};
      // Without carried error a pixel depends on its own colour alone, so a direct match of the
      // source colour is the full expected result.
      EXPECT_EQ(resultAt(x, y), matchColour(query)) << x << ", " << y;
    }
  }
}

TEST_F(QuantiseTest, AnImageOneWideLosesTheSharesOfTheEdgeSinks) {
  usePalette({{10, {0, 0, 0}}, {11, {255, 255, 255}}});
  makeRgbSource(1, 3, [](int32_t, int32_t) { return Rgb{100, 100, 100}; });
  ASSERT_EQ(convert(1), &result_);
  ASSERT_EQ(queries_.size(), 3u);
  // Row 0: 100 matches black, error 100 x 16 sixteenths; only its 5/16 reach
  // row 1 (the 3/16 and 1/16 go to the sinks, the 7/16 ahead end the row).
  EXPECT_EQ(queries_[0][0], 100);
  // 25600 + 8000 = 33600, whose high byte is 131. That lies nearer white, so row 1 switches to
  // entry 11 although its source grey is the same. Row 2 then receives -9900 and asks for 15700 >>
  // 8 = 61.
  EXPECT_EQ(queries_[1][0], (100 * 256 + 5 * 1600) >> 8);
  EXPECT_EQ(resultAt(0, 0), 10);
  EXPECT_EQ(resultAt(0, 1), 11);
  // Row 1: 33600 against white 65280, error -1980 sixteenths; 5/16 of it.
  EXPECT_EQ(queries_[2][0], (100 * 256 + 5 * ((33600 - 65280) >> 4)) >> 8);
}

TEST_F(QuantiseTest, ExactColoursPassNoErrorOn) {
  setGammaValue(2.2f);
  // Grey 128 decodes to 56; white stays 255.
  usePalette({{40, {128, 128, 128}}, {41, {255, 255, 255}}});
  // The second case relies on this value: for source 56 with flags 3, the error is 56 * 256 less
  // the decoded palette value 56 * 256, which is zero.
  ASSERT_EQ(driverState.GammaDecodeTable[128], 56);
  const struct {
    int32_t flags;
    uint8_t value;  // the stored colour, or with gamma-decoded matching the decoded one
  } cases[] = {{1, 128}, {3, 56}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    queries_.clear();
    heapFree(result_.pixels);
    result_ = {};
    makeRgbSource(5, 4, [&](int32_t, int32_t) { return Rgb{c.value, c.value, c.value}; });
    ASSERT_EQ(convert(c.flags), &result_);
    ASSERT_EQ(queries_.size(), 20u);
    // Compared with the first query and not with the source value, since flags 3 send the decoded
    // byte to the matcher. Any error passed on would make a later query differ.
    for (const Query& q : queries_) EXPECT_EQ(q, queries_[0]);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(resultAt(x, y), 40);
    }
  }
}

TEST_F(QuantiseTest, WithoutCandidatesEveryPixelIs255) {
  usePalette({});
  // With no matchable entry there is no tree to search, and the cases below expect index 255 by
  // the indexed and RGB routes, diffused or not.
  ASSERT_EQ(driverState.matchTree, nullptr);
  const struct {
    const char* name;
    int32_t depth, flags;
  } cases[] = {
      {"indices", 8, 0}, {"RGB", 24, 0}, {"RGB diffused", 24, 1}, {"indices diffused", 8, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heapFree(result_.pixels);
    result_ = {};
    if (c.depth == 8) {
      makeIndexedSource(3, 2, {1, 2, 3, 4, 5, 6});
    } else {
      makeRgbSource(3, 2, noisy);
    }
    ASSERT_EQ(convert(c.flags), &result_);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(resultAt(x, y), 255);
    }
  }
}

TEST_F(QuantiseTest, IndexedSourcesWithoutDiffusionMatchEachPaletteEntryOnce) {
  setGammaValue(2.2f);
  usePalette({{10, {0, 0, 0}}, {11, {255, 0, 0}}, {12, {0, 0, 255}}, {13, {200, 200, 200}}});
  for (int i = 0; i < 256; ++i) {
    palette_[3 * i] = static_cast<uint8_t>(i);
    palette_[3 * i + 1] = 0;
    palette_[3 * i + 2] = static_cast<uint8_t>(255 - i);
  }
  std::vector<uint8_t> indices(64 * 16);
  // 37 is odd, so k * 37 modulo 256 runs through all 256 indices, four times over the 1024 pixels.
  for (size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<uint8_t>(k * 37);
  for (int32_t flags : {0, 2}) {
    SCOPED_TRACE(flags);
    queries_.clear();
    heapFree(result_.pixels);
    result_ = {};
    makeIndexedSource(64, 16, indices);
    ASSERT_EQ(convert(flags), &result_);
    // One query for each palette entry, not for each of the 1024 pixels. Query i belongs to entry
    // i, which lets the pixel check below look up its expected match by source index.
    ASSERT_EQ(queries_.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      const uint8_t* rgb = palette_ + 3 * i;
      const Query expected =
          flags ? Query{driverState.GammaDecodeTable[rgb[0]], driverState.GammaDecodeTable[rgb[1]],
                        driverState.GammaDecodeTable[rgb[2]]}
                : Query{rgb[0], rgb[1], rgb[2]};
      EXPECT_EQ(queries_[i], expected) << i;
    }
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        const uint8_t index = indices[y * 64 + x];
        EXPECT_EQ(resultAt(x, y), matchColour(queries_[index].data()));
      }
    }
  }
}

TEST_F(QuantiseTest, IndexExtractionTakesTheBlueByteAndWinsOverTheOtherFlags) {
  // The XOR makes the blue byte differ from its index throughout, so copying the source index by
  // mistake cannot pass.
  for (int i = 0; i < 256; ++i) palette_[3 * i + 2] = static_cast<uint8_t>(i ^ 0x5A);
  for (int32_t flags : {4, 5, 7}) {
    SCOPED_TRACE(flags);
    queries_.clear();
    heapFree(result_.pixels);
    result_ = {};
    makeIndexedSource(3, 2, {0, 1, 2, 200, 201, 255});
    ASSERT_EQ(convert(flags), &result_);
    EXPECT_EQ(result_.stride, 4);
    const uint8_t indices[6] = {0, 1, 2, 200, 201, 255};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(resultAt(k % 3, k / 3), indices[k] ^ 0x5A);
    heapFree(result_.pixels);
    result_ = {};
    makeRgbSource(5, 3, noisy);
    ASSERT_EQ(convert(flags), &result_);
    // A 24-bit source has no palette lookup: the third byte of the pixel itself becomes the index.
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(resultAt(x, y), noisy(x, y).b);
    }
    EXPECT_TRUE(queries_.empty()) << "no matching";
    EXPECT_EQ(result_.imageFlags & 0x3, 0x3u);
  }
}

TEST_F(QuantiseTest, FailuresReturnNullAndKeepNothing) {
  usePalette({{10, {0, 0, 0}}, {11, {255, 255, 255}}});
  const struct {
    const char* name;
    int32_t flags, failAt;
  } cases[] = {
      {"destination block", 1, 1}, {"error rows", 1, 2}, {"extraction", 4, 1}, {"remap", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.flags == 0) {
      makeIndexedSource(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    } else {
      makeRgbSource(4, 2, noisy);
    }
    // Nothing leaks here, as the previous case was required to end with null pixels.
    result_ = {};
    // Makes the allocation of that number fail. With diffusion the first is the destination block
    // and the second the error rows, so failAt 2 covers a failure when the destination already
    // exists.
    heapFailAt(c.failAt);
    EXPECT_EQ(convert(c.flags), nullptr);
    EXPECT_EQ(result_.pixels, nullptr);
    heapFailAt(0);
  }
  // Error rows too large for 32 bits, for a destination that fits.
  makeRgbSource(1, 1, noisy);
  // Only the width is changed; the buffer still holds a single pixel, so the conversion has to
  // refuse before it reads a row.
  source_.imageWidth = 0x5555555;
  EXPECT_EQ(convert(1), nullptr);
  EXPECT_EQ(result_.pixels, nullptr);
}

TEST_F(QuantiseTest, ZeroWidthGivesNullPixelsAndSucceeds) {
  for (int32_t flags : {0, 1, 4}) {
    SCOPED_TRACE(flags);
    makeRgbSource(1, 3, noisy);
    source_.imageWidth = 0;
    result_ = {};
    // Null pixels alone do not signal failure: an empty image succeeds with them, and only the
    // returned pointer tells the two apart.
    EXPECT_EQ(convert(flags), &result_);
    EXPECT_EQ(result_.pixels, nullptr);
    EXPECT_EQ(result_.stride, 0);
    EXPECT_TRUE(queries_.empty());
  }
}

}  // namespace
