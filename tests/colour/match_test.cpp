// The colour matcher against a brute-force search, its tie rules, lazy
// splitting and allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "colour/gamma.h"
#include "colour/palette.h"
#include "tests/colour/colour_fixture.h"

namespace {

// Every candidate the brute force may consider, decoded once.
struct Reference {
  std::vector<int> index;
  std::vector<DecodedColour> colour;

  void build() {
    index.clear();
    colour.clear();
    for (int k = 0; k < 256; ++k) {
      if ((driverState.MatchableEntries[k / 32] >> (k % 32)) & 1u) {
        index.push_back(k);
        colour.push_back(decodedPaletteColour(uint8_t(k)));
      }
    }
  }
  int32_t leastDistance(const uint8_t* q) const {
    int32_t best = INT32_MAX;
    for (const DecodedColour& c : colour) best = std::min(best, squared(q, c));
    return best;
  }
  static int32_t squared(const uint8_t* q, const DecodedColour& c) {
    const int32_t r = q[0] - c.red, g = q[1] - c.green, b = q[2] - c.blue;
    return r * r + g * g + b * b;
  }
};

// The leaf a query ends in, walking the tree as the matcher descends it.
const MatchLeaf* leafOf(const uint8_t* q, int* depth = nullptr) {
  MatchElement* element = driverState.matchTree;
  MatchBox box = kMatchRootBox;
  if (depth) *depth = 0;
  for (int budget = kMatchDepthBudget; budget > 0 && !isMatchLeaf(element); --budget) {
    if (depth) ++*depth;
    const int32_t mid[3] = {(box.redLow + box.redHigh) >> 1, (box.greenLow + box.greenHigh) >> 1,
                            (box.blueLow + box.blueHigh) >> 1};
    int32_t* low[3] = {&box.redLow, &box.greenLow, &box.blueLow};
    int32_t* high[3] = {&box.redHigh, &box.greenHigh, &box.blueHigh};
    int child = 0;
    for (int c = 0; c < 3; ++c) {
      if (q[c] >= mid[c]) {
        child |= 1 << c;
        *low[c] = mid[c];
      } else {
        *high[c] = mid[c];
      }
    }
    element = reinterpret_cast<MatchNode*>(element)->children[child];
  }
  return reinterpret_cast<const MatchLeaf*>(element);
}

std::vector<uint8_t> leafList(const MatchElement* element) {
  const uint8_t* list = leafCandidates(reinterpret_cast<const MatchLeaf*>(element));
  return std::vector<uint8_t>(list, list + element->count);
}

class MatchTest : public ColourTest {
 protected:
  // The grid 0, step, ..., 255 on every axis (by default the whole 33^3 grid
  // 0, 8, ..., 248, 255) and `randomCount` random queries.
  static std::vector<Rgb> queries(uint32_t seed, int randomCount, int step = 8) {
    std::vector<Rgb> all;
    std::vector<int> axis;
    for (int v = 0; v < 256; v += step) axis.push_back(v);
    axis.push_back(255);
    for (int r : axis)
      for (int g : axis)
        for (int b : axis) all.push_back({uint8_t(r), uint8_t(g), uint8_t(b)});
    std::mt19937 random(seed);
    for (int i = 0; i < randomCount; ++i) {
      all.push_back({uint8_t(random()), uint8_t(random()), uint8_t(random())});
    }
    return all;
  }

  // Nearest, the first of the nearest in its leaf, and never a higher twin.
  void expectAgreesWithBruteForce(const std::vector<Rgb>& all) {
    Reference reference;
    reference.build();
    for (const Rgb& colour : all) {
      const uint8_t q[3] = {colour.red, colour.green, colour.blue};
      const int32_t found = matchColour(q);
      SCOPED_TRACE(testing::Message() << "query " << int(q[0]) << "," << int(q[1]) << ","
                                      << int(q[2]) << " found " << found);
      ASSERT_GE(found, 0);
      ASSERT_LE(found, 255);
      ASSERT_TRUE(matchable(found));
      const int32_t least = reference.leastDistance(q);
      ASSERT_EQ(distance(q, found), least);
      ASSERT_EQ(lowerTwin(found), -1);
      int firstNearest = -1;
      for (uint8_t candidate : leafList(&leafOf(q)->head)) {
        if (distance(q, candidate) == least) {
          firstNearest = candidate;
          break;
        }
      }
      ASSERT_EQ(found, firstNearest) << "not the first of the nearest in leaf order";
    }
  }

  static void defaultPalette(float gamma) {
    driverState.paletteDevice = 0;
    setGamma(gamma);
    capturePalette();
    prepareMatching();
  }

  // Components from a few values so that ties and duplicates abound; every
  // fifth entry copies an earlier one; about three in four entries matchable.
  static void randomPalette(uint32_t seed, float gamma) {
    static const uint8_t values[] = {0, 1, 2, 3, 40, 41, 64, 128, 129, 200, 254, 255};
    std::mt19937 random(seed);
    for (int k = 0; k < 256; ++k) {
      if (k > 0 && k % 5 == 0) {
        setEntry(k, entry(int(random() % k)));
      } else {
        setEntry(k, {values[random() % 12], values[random() % 12], values[random() % 12]});
      }
    }
    for (uint32_t& word : driverState.MatchableEntries) word = random() | random();
    setGamma(gamma);
    prepareMatching();
  }
};

TEST_F(MatchTest, DefaultPaletteAgreesWithBruteForce) {
  for (float gamma : {1.0f, 2.2f}) {
    SCOPED_TRACE(gamma);
    defaultPalette(gamma);
    expectAgreesWithBruteForce(queries(7, 20000));
    const uint8_t black[3] = {0, 0, 0};
    EXPECT_EQ(matchColour(black), 10) << "the shared black of the default palette";
  }
}

TEST_F(MatchTest, RandomPaletteWithDuplicatesAgreesWithBruteForce) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (float gamma : {1.0f, 2.2f}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " gamma " << gamma);
      randomPalette(seed, gamma);
      expectAgreesWithBruteForce(queries(seed + 100, 5000));
    }
  }
}

TEST_F(MatchTest, EqualDecodedColoursKeepOnlyTheLowestIndex) {
  setNoneMatchable();
  setGamma(2.2f);
  // (1,1,1) and (2,2,2) both decode to black at this gamma.
  const struct {
    int index;
    Rgb colour;
  } entries[] = {{30, {2, 2, 2}},
                 {40, {90, 90, 90}},
                 {41, {90, 90, 90}},
                 {50, {1, 1, 1}},
                 {60, {200, 10, 10}}};
  for (const auto& e : entries) {
    setEntry(e.index, e.colour);
    setMatchable(e.index, true);
  }
  prepareMatching();
  EXPECT_EQ(leafList(driverState.matchTree), (std::vector<uint8_t>{30, 40, 60}));
  const uint8_t grey[3] = {driverState.GammaDecodeTable[90], driverState.GammaDecodeTable[90],
                           driverState.GammaDecodeTable[90]};
  const uint8_t black[3] = {0, 0, 0};
  EXPECT_EQ(matchColour(grey), 40);
  EXPECT_EQ(matchColour(black), 30);
}

TEST_F(MatchTest, HalfwayQueryTakesTheFirstInLeafOrder) {
  setNoneMatchable();
  setGamma(1.0f);
  // An unsplit leaf lists candidates by index.
  setEntry(20, {100, 100, 100});
  setEntry(30, {110, 110, 110});
  setMatchable(20, true);
  setMatchable(30, true);
  prepareMatching();
  const uint8_t halfway[3] = {105, 105, 105};
  EXPECT_EQ(matchColour(halfway), 20);

  // Nine candidates split. In the box of (200,200,200), entry 10 is
  // everywhere farther than entry 18, which moves to its place at the head
  // of the list, ahead of entry 11: equally near, 18 now wins.
  setNoneMatchable();
  const Rgb colours[] = {{0, 0, 0},     {190, 190, 190}, {0, 0, 255},   {0, 255, 0},    {255, 0, 0},
                         {0, 255, 255}, {255, 0, 255},   {255, 255, 0}, {210, 210, 210}};
  for (int k = 0; k < 9; ++k) {
    setEntry(10 + k, colours[k]);
    setMatchable(10 + k, true);
  }
  prepareMatching();
  const uint8_t between[3] = {200, 200, 200};
  EXPECT_EQ(matchColour(between), 18);
  EXPECT_EQ(distance(between, 18), distance(between, 11));
}

TEST_F(MatchTest, EightCandidatesStayOneLeafNineSplit) {
  setGamma(1.0f);
  for (int count : {8, 9}) {
    SCOPED_TRACE(count);
    setNoneMatchable();
    for (int k = 0; k < count; ++k) {
      setEntry(100 + k, {uint8_t(k * 30), uint8_t(255 - k * 30), uint8_t(k * 17)});
      setMatchable(100 + k, true);
    }
    prepareMatching();
    ASSERT_EQ(driverState.matchTree->count, count);
    const uint8_t query[3] = {128, 128, 128};
    matchColour(query);
    if (count == 8) {
      expectAgreesWithBruteForce(queries(5, 1000));
      ASSERT_TRUE(isMatchLeaf(driverState.matchTree));
      EXPECT_EQ(driverState.matchTree->count, 8);
    } else {
      ASSERT_FALSE(isMatchLeaf(driverState.matchTree));
      const MatchNode* root = reinterpret_cast<const MatchNode*>(driverState.matchTree);
      for (int i = 0; i < 7; ++i) {  // child 7 holds the query
        SCOPED_TRACE(i);
        const MatchElement* child = root->children[i];
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(isMatchLeaf(child)) << "only the query's path may split further";
        EXPECT_GE(child->count, 1);
        EXPECT_LE(child->count, 9);
      }
      expectAgreesWithBruteForce(queries(5, 1000));
    }
  }
}

TEST_F(MatchTest, TightClusterSplitsDeepAndStaysExact) {
  // 27 candidates one value apart: leaves get small only in boxes a few
  // values wide, near the end of the depth budget.
  setNoneMatchable();
  setGamma(1.0f);
  int k = 20;
  for (int r = 99; r <= 101; ++r)
    for (int g = 99; g <= 101; ++g)
      for (int b = 99; b <= 101; ++b) {
        setEntry(k, {uint8_t(r), uint8_t(g), uint8_t(b)});
        setMatchable(k++, true);
      }
  prepareMatching();
  std::vector<Rgb> near;
  for (int r = 95; r <= 106; ++r)
    for (int g = 95; g <= 106; ++g)
      for (int b = 95; b <= 106; ++b) near.push_back({uint8_t(r), uint8_t(g), uint8_t(b)});
  expectAgreesWithBruteForce(near);
  const uint8_t centre[3] = {100, 100, 100};
  int depth = 0;
  const MatchLeaf* leaf = leafOf(centre, &depth);
  EXPECT_LE(leaf->head.count, kMatchLeafLimit);
  EXPECT_GE(depth, 6);
  EXPECT_LE(depth, kMatchDepthBudget);
  expectAgreesWithBruteForce(queries(9, 500));
}

TEST_F(MatchTest, NoCandidatesOrNoQuery) {
  const uint8_t q[3] = {1, 2, 3};
  EXPECT_EQ(matchColour(q), -1) << "before any prepareMatching";
  setNoneMatchable();
  prepareMatching();
  EXPECT_EQ(driverState.matchTree, nullptr);
  EXPECT_EQ(matchColour(q), -1);
  setMatchable(12, true);
  prepareMatching();
  EXPECT_EQ(matchColour(q), 12);
  EXPECT_EQ(matchColour(nullptr), -1);
}

TEST_F(MatchTest, PrepareFailureLeavesNoTree) {
  defaultPalette(1.0f);
  const uint8_t q[3] = {50, 60, 70};
  heapFailAt(1);  // the root leaf, the one block prepareMatching allocates
  prepareMatching();
  heapFailAt(0);
  EXPECT_EQ(driverState.matchTree, nullptr);
  EXPECT_EQ(matchColour(q), -1);
  EXPECT_EQ(heapLiveBlocks(), liveAtStart_);
  prepareMatching();
  EXPECT_GE(matchColour(q), 10);
}

TEST_F(MatchTest, SplitFailureStillAnswersAndLeaksNothing) {
  defaultPalette(2.2f);
  Reference reference;
  reference.build();
  int32_t distinct = 0;
  for (int k = 0; k < 256; ++k) distinct += matchable(k) && lowerTwin(k) < 0;
  const uint8_t q[3] = {30, 140, 220};
  // A query's path splits up to eight levels, each of 1 + 8 allocations.
  for (int failing = 1; failing <= 8 * 9 + 4; ++failing) {
    SCOPED_TRACE(failing);
    prepareMatching();
    heapFailAt(failing);
    const int32_t found = matchColour(q);
    heapFailAt(0);
    ASSERT_GE(found, 0);
    ASSERT_EQ(distance(q, found), reference.leastDistance(q));
    if (failing == 1) {
      ASSERT_TRUE(isMatchLeaf(driverState.matchTree)) << "the unsplit leaf answers";
      ASSERT_EQ(driverState.matchTree->count, distinct);
    }
    // The tree left behind is sound: later queries still agree.
    expectAgreesWithBruteForce(queries(failing, 100, 64));
    releaseMatchTree();
    ASSERT_EQ(heapLiveBlocks(), liveAtStart_);
  }
}

TEST_F(MatchTest, MatchableChangesWaitForTheRebuild) {
  defaultPalette(1.0f);
  const uint8_t q[3] = {driverState.PaletteRed[120], driverState.PaletteGreen[120],
                        driverState.PaletteBlue[120]};
  ASSERT_EQ(matchColour(q), 120);
  int32_t off = 0;
  ASSERT_EQ(rendererControl(14, 120, &off, 4), 1);
  EXPECT_EQ(matchColour(q), 120) << "still a candidate until the rebuild";
  ASSERT_EQ(rendererControl(12, 0, nullptr, 0), 1);
  EXPECT_NE(matchColour(q), 120);
  int32_t on = 1;
  ASSERT_EQ(rendererControl(14, 120, &on, 4), 1);
  EXPECT_NE(matchColour(q), 120);
  prepareMatching();
  EXPECT_EQ(matchColour(q), 120);
}

// The final search reads the palette arrays as they stand; the pruning that
// chose a leaf's candidates is only redone by the next prepareMatching.
TEST_F(MatchTest, SearchReadsTheCurrentPaletteLeavesWaitForTheRebuild) {
  defaultPalette(1.0f);  // decoded colours are the entries themselves
  const Rgb target = {30, 140, 220};
  const uint8_t q[3] = {target.red, target.green, target.blue};
  const int32_t nearest = matchColour(q);
  ASSERT_GT(distance(q, nearest), 0) << "the query must not be a palette colour";
  const std::vector<uint8_t> list = leafList(&leafOf(q)->head);
  ASSERT_GT(list.size(), 1u);

  const int inLeaf = list[0] == nearest ? list[1] : list[0];
  const Rgb saved = entry(inLeaf);
  setEntry(inLeaf, target);
  EXPECT_EQ(matchColour(q), inLeaf) << "a candidate of the leaf is read with its new colour";
  setEntry(inLeaf, saved);

  int outside = -1;
  for (int k = 10; k <= 245 && outside < 0; ++k) {
    if (std::find(list.begin(), list.end(), k) == list.end()) outside = k;
  }
  setEntry(outside, target);
  EXPECT_EQ(matchColour(q), nearest) << "an entry pruned from the leaf stays out of it";
  prepareMatching();
  EXPECT_EQ(matchColour(q), outside);
}

TEST_F(MatchTest, ReleaseFreesAGrownTree) {
  defaultPalette(1.0f);
  for (const Rgb& c : queries(3, 2000)) {
    const uint8_t q[3] = {c.red, c.green, c.blue};
    matchColour(q);
  }
  EXPECT_GT(heapLiveBlocks(), liveAtStart_ + 2);
  releaseMatchTree();
  EXPECT_EQ(driverState.matchTree, nullptr);
  EXPECT_EQ(heapLiveBlocks(), liveAtStart_);
}

// --- pruning one leaf ------------------------------------------------------

struct PruneCase {
  const char* name;
  std::vector<Rgb> colours;  // entries 100, 101, ... in list order
  MatchBox box;
  std::vector<uint8_t> kept;  // list afterwards
};

TEST_F(MatchTest, PruneKeepsOnlyPossibleNearest) {
  setGamma(1.0f);
  buildGammaTables();
  const PruneCase cases[] = {
      {"both possible", {{0, 0, 0}, {255, 255, 255}}, kMatchRootBox, {100, 101}},
      {"far one dropped", {{10, 10, 10}, {250, 250, 250}}, {0, 128, 0, 128, 0, 128}, {100}},
      {"near one kept from behind",
       {{250, 250, 250}, {10, 10, 10}},
       {0, 128, 0, 128, 0, 128},
       {101}},
      // Equally near everywhere in a box one red value wide: the earlier goes.
      {"tie drops the earlier", {{4, 0, 0}, {6, 0, 0}}, {5, 6, 0, 256, 0, 256}, {101}},
      {"tie drops the earlier, reversed", {{6, 0, 0}, {4, 0, 0}}, {5, 6, 0, 256, 0, 256}, {101}},
      // The last element takes the place of a dropped first one.
      {"last moves forward",
       {{0, 0, 0}, {190, 190, 190}, {210, 210, 210}},
       {128, 256, 128, 256, 128, 256},
       {102, 101}},
      // 103 goes (100 is nearer everywhere), then 100 (101 is): 102 moves to
      // the head and must meet 101 again, which is nowhere farther.
      {"moved element meets the rest again",
       {{32, 192, 224}, {128, 192, 224}, {96, 64, 0}, {0, 160, 32}},
       {128, 256, 128, 256, 128, 256},
       {101}},
  };
  for (const PruneCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> list;
    for (size_t k = 0; k < c.colours.size(); ++k) {
      setEntry(100 + int(k), c.colours[k]);
      list.push_back(uint8_t(100 + k));
    }
    list.resize(pruneCandidates(list.data(), int32_t(list.size()), c.box));
    EXPECT_EQ(list, c.kept);
  }
}

}  // namespace
