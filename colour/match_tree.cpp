// The MatchTree: candidate list, lazy splitting and the nearest-colour search.
#include <climits>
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

// Every box is an aligned power-of-two cube: at depth d (d cuts below the
// root) it is 256 >> d wide on each axis and holds the query's upper d bits.
// So the box need not be carried down the tree, and the test against the
// midpoint, p >= (low + high) >> 1, is bit 7 - d of each component. A
// query's whole path is those bits interleaved: child number at depth d =
// (path >> 3 * (7 - d)) AND 7.
struct SpreadTable {
  uint32_t bits[256];
};

constexpr SpreadTable makeSpreadTable() {
  SpreadTable table = {};
  for (uint32_t v = 0; v < 256; ++v) {
    uint32_t spread = 0;
    for (uint32_t bit = 0; bit < 8; ++bit) spread |= ((v >> bit) & 1u) << (3 * bit);
    table.bits[v] = spread;
  }
  return table;
}

constexpr SpreadTable kSpreadBits = makeSpreadTable();

inline uint32_t pathOf(const uint8_t* rgb) {
  return kSpreadBits.bits[rgb[0]] | (kSpreadBits.bits[rgb[1]] << 1) |
         (kSpreadBits.bits[rgb[2]] << 2);
}

inline int childAt(uint32_t path, int depth) {
  return static_cast<int>((path >> (3 * (7 - depth))) & 7u);
}

MatchBox boxAt(const uint8_t* rgb, int depth) {
  const int32_t width = 256 >> depth;
  const int32_t mask = ~(width - 1);
  const int32_t red = rgb[0] & mask, green = rgb[1] & mask, blue = rgb[2] & mask;
  return {red, red + width, green, green + width, blue, blue + width};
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

// First of the equally nearest candidates in list order. "A is nearer than
// B" is |p - A|^2 < |p - B|^2, both exact in 32 bits, so the search
// compares squared distances and keeps the first of the least.
int32_t searchLeaf(const MatchLeaf* leaf, const uint8_t* rgb) {
  const int32_t red = rgb[0], green = rgb[1], blue = rgb[2];
  const uint8_t* list = leaf->candidates;
  const uint8_t* end = list + leaf->head.count;
  int32_t best = -1;
  int32_t bestDistance = INT32_MAX;  // above any distance, so the first candidate is taken
  for (; list != end; ++list) {
    const DecodedColour c = decodedPaletteColour(*list);
    const int32_t dr = red - c.red, dg = green - c.green, db = blue - c.blue;
    const int32_t distance = dr * dr + dg * dg + db * db;
    // Selects without a branch: which candidate wins is data, not pattern.
    const bool nearer = distance < bestDistance;
    best = nearer ? *list : best;
    bestDistance = nearer ? distance : bestDistance;
  }
  return best;
}

// The query's path where it ends in a leaf too large to search: split it
// (and then its children on the path) while the depth budget lasts.
int32_t splitAndMatch(const uint8_t* rgb, uint32_t path) {
  int depth = 0;
  MatchElement** slot = &driverState.matchTree;
  while (depth < kMatchDepthBudget && !isMatchLeaf(*slot)) {
    slot = &asNode(*slot)->children[childAt(path, depth)];
    ++depth;
  }
  while (depth < kMatchDepthBudget && (*slot)->count > kMatchLeafLimit) {
    MatchLeaf* leaf = asLeaf(*slot);
    MatchNode* node = splitLeaf(leaf, boxAt(rgb, depth));
    if (!node) break;  // answered from the unsplit leaf
    freeLeaf(leaf);
    *slot = &node->head;
    slot = &node->children[childAt(path, depth)];
    ++depth;
  }
  return searchLeaf(asLeaf(*slot), rgb);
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
  MatchElement* element = driverState.matchTree;
  if (!element || !rgb) return -1;
  const uint32_t path = pathOf(rgb);
  // Each descent spends one of the depth budget.
  int depth = 0;
  while (depth < kMatchDepthBudget && !isMatchLeaf(element)) {
    element = asNode(element)->children[childAt(path, depth)];
    ++depth;
  }
  if (depth < kMatchDepthBudget && element->count > kMatchLeafLimit) {
    return splitAndMatch(rgb, path);
  }
  return searchLeaf(asLeaf(element), rgb);
}
