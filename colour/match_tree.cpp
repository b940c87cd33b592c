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

void freeElement(MatchElement* element) {
  if (!element) return;
  if (isMatchLeaf(element)) {
    heapFree(element);  // the candidates live in the leaf's own block
    return;
  }
  MatchNode* node = asNode(element);
  for (MatchElement* child : node->children) freeElement(child);
  heapFree(node);
}

// A leaf holding a copy of `count` candidate bytes, or null.
MatchLeaf* newLeaf(const uint8_t* candidates, int32_t count) {
  MatchLeaf* leaf =
      static_cast<MatchLeaf*>(heapAlloc(sizeof(MatchLeaf) + static_cast<size_t>(count)));
  if (!leaf) return nullptr;
  leaf->head.count = count;
  std::memcpy(leafCandidates(leaf), candidates, static_cast<size_t>(count));
  return leaf;
}

bool isMatchable(int32_t index) {
  return (driverState.MatchableEntries[index >> 5] >> (index & 31)) & 1u;
}

// Every box is an aligned power-of-two cube: at depth d (d cuts below the
// root) it is 256 >> d wide on each axis and holds the query's upper d bits.
// So the box need not be carried down the tree, and the test against the
// midpoint, p >= (low + high) >> 1, is bit 7 - d of each component.
inline uint32_t childAt(uint32_t red, uint32_t green, uint32_t blue, int depth) {
  const uint32_t shift = static_cast<uint32_t>(7 - depth);
  return ((red >> shift) & 1u) | (((green >> shift) & 1u) << 1) | (((blue >> shift) & 1u) << 2);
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
  if (child & 1)
    part.redLow = redMid;
  else
    part.redHigh = redMid;
  if (child & 2)
    part.greenLow = greenMid;
  else
    part.greenHigh = greenMid;
  if (child & 4)
    part.blueLow = blueMid;
  else
    part.blueHigh = blueMid;
  return part;
}

// The eight pruned copies of `leaf`, or null (with nothing left allocated).
// Each copy is pruned before its leaf is allocated, so it gets its final size
// at once.
MatchNode* splitLeaf(const MatchLeaf* leaf, const MatchBox& box) {
  MatchNode* node = static_cast<MatchNode*>(heapAlloc(sizeof(MatchNode)));
  if (!node) return nullptr;
  node->head.count = 0;
  for (MatchElement*& child : node->children) child = nullptr;
  uint8_t list[256];
  for (int i = 0; i < 8; ++i) {
    std::memcpy(list, leafCandidates(leaf), static_cast<size_t>(leaf->head.count));
    const int32_t count = pruneCandidates(list, leaf->head.count, childBox(box, i));
    MatchLeaf* copy = newLeaf(list, count);
    if (!copy) {
      freeElement(&node->head);
      return nullptr;
    }
    node->children[i] = &copy->head;
  }
  return node;
}

// First of the equally nearest candidates in list order. "A is nearer than
// B" is |p - A|^2 < |p - B|^2, both exact in 32 bits, so the search keeps
// the least (squared distance, position), packed in one word as
// distance << 8 | position (distances are below 2^18, positions below 2^8).
int32_t searchLeaf(const MatchLeaf* leaf, const uint8_t* rgb) {
  const int32_t red = rgb[0], green = rgb[1], blue = rgb[2];
  const uint8_t* list = leafCandidates(leaf);
  const int32_t count = leaf->head.count;
  const DriverState& s = driverState;
  const uint8_t* decode = s.GammaDecodeTable;
  uint32_t least = UINT32_MAX;
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t index = list[k];
    const int32_t dr = red - decode[s.PaletteRed[index]];
    const int32_t dg = green - decode[s.PaletteGreen[index]];
    const int32_t db = blue - decode[s.PaletteBlue[index]];
    const uint32_t distance = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
    const uint32_t key = distance << 8 | static_cast<uint32_t>(k);
    least = key < least ? key : least;
  }
  return list[least & 255u];
}

// The query's path where it ends in a leaf too large to search: split it
// (and then its children on the path) while the depth budget lasts.
int32_t splitAndMatch(const uint8_t* rgb) {
  const uint32_t red = rgb[0], green = rgb[1], blue = rgb[2];
  int depth = 0;
  MatchElement** slot = &driverState.matchTree;
  while (depth < kMatchDepthBudget && !isMatchLeaf(*slot)) {
    slot = &asNode(*slot)->children[childAt(red, green, blue, depth)];
    ++depth;
  }
  while (depth < kMatchDepthBudget && (*slot)->count > kMatchLeafLimit) {
    MatchLeaf* leaf = asLeaf(*slot);
    MatchNode* node = splitLeaf(leaf, boxAt(rgb, depth));
    if (!node) break;  // answered from the unsplit leaf
    heapFree(leaf);
    *slot = &node->head;
    slot = &node->children[childAt(red, green, blue, depth)];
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
  const uint32_t red = rgb[0], green = rgb[1], blue = rgb[2];
  // Each descent spends one of the depth budget.
  int depth = 0;
  while (depth < kMatchDepthBudget && !isMatchLeaf(element)) {
    element = asNode(element)->children[childAt(red, green, blue, depth)];
    ++depth;
  }
  if (depth < kMatchDepthBudget && element->count > kMatchLeafLimit) return splitAndMatch(rgb);
  return searchLeaf(asLeaf(element), rgb);
}
