// The MatchTree: candidate list, lazy splitting and the nearest-colour search.
#include <cstdint>
#include <cstring>

#include "colour/gamma.h"
#include "colour/match.h"
#include "driver/heap.h"
#include "driver/state.h"

namespace {

MatchLeaf* asLeaf(MatchElement* element) { return reinterpret_cast<MatchLeaf*>(element); }
MatchNode* asNode(MatchElement* element) { return reinterpret_cast<MatchNode*>(element); }

void freeLeaf(MatchLeaf* leaf) {
  heapFree(leaf->candidates);
  heapFree(leaf);
}

void freeElement(MatchElement* element) {
  if (!element) return;
  if (isMatchLeaf(element)) {
    freeLeaf(asLeaf(element));
    return;
  }
  MatchNode* node = asNode(element);
  for (MatchElement* child : node->children) freeElement(child);
  heapFree(node);
}

// A leaf holding a copy of `count` candidate bytes, or null.
MatchLeaf* newLeaf(const uint8_t* candidates, int32_t count) {
  MatchLeaf* leaf = static_cast<MatchLeaf*>(heapAlloc(sizeof(MatchLeaf)));
  if (!leaf) return nullptr;
  leaf->candidates = static_cast<uint8_t*>(heapAlloc(static_cast<size_t>(count)));
  if (!leaf->candidates) {
    heapFree(leaf);
    return nullptr;
  }
  std::memcpy(leaf->candidates, candidates, static_cast<size_t>(count));
  leaf->head.count = count;
  return leaf;
}

bool isMatchable(int32_t index) {
  return (driverState.MatchableEntries[index >> 5] >> (index & 31)) & 1u;
}

// Child number of `rgb` in a box cut at its midpoints; narrows the box to it.
// Every box is an aligned power-of-two cube, so the test against a midpoint
// is one bit of each component: with queries in random order the compares
// would mispredict, the bits do not.
int childOf(const uint8_t* rgb, MatchBox* box) {
  const int32_t half = (box->redHigh - box->redLow) >> 1;
  const int32_t up[3] = {(rgb[0] & half) != 0, (rgb[1] & half) != 0, (rgb[2] & half) != 0};
  box->redLow += up[0] * half;
  box->redHigh -= (1 - up[0]) * half;
  box->greenLow += up[1] * half;
  box->greenHigh -= (1 - up[1]) * half;
  box->blueLow += up[2] * half;
  box->blueHigh -= (1 - up[2]) * half;
  return up[0] | (up[1] << 1) | (up[2] << 2);
}

// Box of child `child` of `box`.
MatchBox childBox(const MatchBox& box, int child) {
  const int32_t redMid = (box.redLow + box.redHigh) >> 1;
  const int32_t greenMid = (box.greenLow + box.greenHigh) >> 1;
  const int32_t blueMid = (box.blueLow + box.blueHigh) >> 1;
  MatchBox part = box;
  if (child & 1) part.redLow = redMid; else part.redHigh = redMid;
  if (child & 2) part.greenLow = greenMid; else part.greenHigh = greenMid;
  if (child & 4) part.blueLow = blueMid; else part.blueHigh = blueMid;
  return part;
}

// The eight pruned copies of `leaf`, or null (with nothing left allocated).
MatchNode* splitLeaf(const MatchLeaf* leaf, const MatchBox& box) {
  MatchNode* node = static_cast<MatchNode*>(heapAlloc(sizeof(MatchNode)));
  if (!node) return nullptr;
  node->head.count = 0;
  for (MatchElement*& child : node->children) child = nullptr;
  for (int i = 0; i < 8; ++i) {
    MatchLeaf* copy = newLeaf(leaf->candidates, leaf->head.count);
    if (!copy) {
      freeElement(&node->head);
      return nullptr;
    }
    pruneMatchLeaf(copy, childBox(box, i));
    node->children[i] = &copy->head;
  }
  return node;
}

// |p - a|^2 < |p - b|^2, exactly: the difference of the squares factors
// into one product per channel.
inline bool nearer(const uint8_t* p, const DecodedColour& a, const DecodedColour& b) {
  const int32_t red = (2 * p[0] - a.red - b.red) * (b.red - a.red);
  const int32_t green = (2 * p[1] - a.green - b.green) * (b.green - a.green);
  const int32_t blue = (2 * p[2] - a.blue - b.blue) * (b.blue - a.blue);
  return red + green + blue < 0;
}

// First of the equally nearest candidates in list order.
int32_t searchLeaf(const MatchLeaf* leaf, const uint8_t* rgb) {
  const uint8_t* list = leaf->candidates;
  uint8_t best = list[0];
  DecodedColour bestColour = decodedPaletteColour(best);
  for (int32_t k = 1; k < leaf->head.count; ++k) {
    const DecodedColour colour = decodedPaletteColour(list[k]);
    // Selects without a branch: which candidate wins is data, not pattern.
    const bool better = nearer(rgb, colour, bestColour);
    best = better ? list[k] : best;
    bestColour.red = better ? colour.red : bestColour.red;
    bestColour.green = better ? colour.green : bestColour.green;
    bestColour.blue = better ? colour.blue : bestColour.blue;
  }
  return best;
}

}  // namespace

void releaseMatchTree() {
  freeElement(driverState.matchTree);
  driverState.matchTree = nullptr;
}

void prepareMatching() {
  buildGammaTables();

  uint8_t list[256];
  DecodedColour colours[256];
  int32_t count = 0;
  for (int32_t k = 0; k < 256; ++k) {
    if (!isMatchable(k)) continue;
    const DecodedColour colour = decodedPaletteColour(static_cast<uint8_t>(k));
    bool duplicate = false;
    for (int32_t m = 0; m < count && !duplicate; ++m) {
      duplicate = colours[m].red == colour.red && colours[m].green == colour.green &&
                  colours[m].blue == colour.blue;
    }
    if (duplicate) continue;
    list[count] = static_cast<uint8_t>(k);
    colours[count] = colour;
    ++count;
  }

  releaseMatchTree();
  if (count == 0) return;
  MatchLeaf* root = newLeaf(list, count);
  if (root) driverState.matchTree = &root->head;
}

int32_t matchColour(const uint8_t* rgb) {
  if (!driverState.matchTree || !rgb) return -1;

  MatchBox box = kMatchRootBox;
  int budget = kMatchDepthBudget;
  MatchElement** slot = &driverState.matchTree;

  while (budget > 0 && !isMatchLeaf(*slot)) {
    --budget;
    slot = &asNode(*slot)->children[childOf(rgb, &box)];
  }

  while (budget > 0 && (*slot)->count > kMatchLeafLimit) {
    --budget;
    MatchLeaf* leaf = asLeaf(*slot);
    MatchNode* node = splitLeaf(leaf, box);
    if (!node) break;  // answered from the unsplit leaf
    freeLeaf(leaf);
    *slot = &node->head;
    slot = &node->children[childOf(rgb, &box)];
  }

  return searchLeaf(asLeaf(*slot), rgb);
}
