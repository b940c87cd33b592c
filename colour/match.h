// Nearest-colour matching over the matchable palette entries.
//
// The MatchTree is an octree over RGB space. It starts as one leaf holding
// every candidate and splits lazily where queries arrive; each new leaf keeps
// only the candidates that can be nearest somewhere inside its box. Distances
// are squared Euclidean, on gamma-decoded palette colours, in exact integers.
#ifndef ZADI_COLOUR_MATCH_H
#define ZADI_COLOUR_MATCH_H

#include <cstddef>
#include <cstdint>

#include "driver/state.h"

// The first word of every tree element: a MatchLeaf's candidate count (never
// 0), or 0 for a MatchNode.
struct MatchElement {
  int32_t count;
};

// One block: the head, then `head.count` candidate palette indices in list
// order, which decides ties.
struct MatchLeaf {
  MatchElement head;
};

inline uint8_t* leafCandidates(MatchLeaf* leaf) {
  return reinterpret_cast<uint8_t*>(leaf) + sizeof(MatchLeaf);
}
inline const uint8_t* leafCandidates(const MatchLeaf* leaf) {
  return reinterpret_cast<const uint8_t*>(leaf) + sizeof(MatchLeaf);
}

// Child i takes the upper half of the red axis when bit 0 of i is set, of
// green for bit 1, of blue for bit 2.
struct MatchNode {
  MatchElement head;  // count 0
  MatchElement* children[8];
};

static_assert(offsetof(MatchLeaf, head) == 0);
static_assert(sizeof(MatchLeaf) == 4);
static_assert(offsetof(MatchNode, head) == 0);
static_assert(offsetof(MatchNode, children) == 4);

// Low bounds inclusive, high bounds exclusive.
struct MatchBox {
  int32_t redLow, redHigh;
  int32_t greenLow, greenHigh;
  int32_t blueLow, blueHigh;
};

constexpr MatchBox kMatchRootBox = {0, 256, 0, 256, 0, 256};
// Splits and descents one query may make: after 8 a box is one value wide.
constexpr int kMatchDepthBudget = 8;
// A leaf of this many candidates or fewer is searched, never split.
constexpr int32_t kMatchLeafLimit = 8;

// A candidate's palette colour through GammaDecodeTable, as compared.
struct DecodedColour {
  int32_t red, green, blue;
};

inline DecodedColour decodedPaletteColour(uint8_t index) {
  const uint8_t* decode = driverState.GammaDecodeTable;
  return {decode[driverState.PaletteRed[index]], decode[driverState.PaletteGreen[index]],
          decode[driverState.PaletteBlue[index]]};
}

inline bool isMatchLeaf(const MatchElement* element) { return element->count != 0; }

// Rebuilds the gamma tables and replaces the tree by one leaf of every
// matchable entry (of entries that decode alike, only the lowest index).
void prepareMatching();
// Palette index nearest to three bytes red, green, blue; -1 without
// candidates or for a null pointer. May split leaves on the query's path.
int32_t matchColour(const uint8_t* rgb);
// Frees every node, leaf and list; `matchTree` becomes null.
void releaseMatchTree();

// Removes from a candidate list every candidate that is nowhere inside `box`
// strictly nearer than some other candidate, in place; returns the new
// length, never 0 for a list that was not empty.
int32_t pruneCandidates(uint8_t* list, int32_t count, const MatchBox& box);

#endif
