// Pruning a candidate list against a box: a candidate goes when another one
// is nowhere farther from any point of the box.
//
// For candidates P and Q, f(x) = |x - P|^2 - |x - Q|^2 is linear in x, so its
// extremes over the box's integer points lie at corners: per channel, the low
// end where Q - P >= 0 and the high end (high - 1) otherwise for the minimum,
// the opposite ends for the maximum. Two corner evaluations bound the pair.
#include <cstdint>

#include "colour/match.h"

namespace {

struct PairBounds {
  int32_t minimum;
  int32_t maximum;
};

// One channel's share of f at both extremes. Of its values at the box's two
// ends the lower belongs to the minimum and the higher to the maximum (the
// low end is the minimum's exactly when Q - P >= 0). |terms| <= 510 * 255.
inline void addChannel(int32_t p, int32_t q, int32_t low, int32_t last, PairBounds* bounds) {
  const int32_t difference = q - p;
  const int32_t sum = p + q;
  const int32_t atLow = (2 * low - sum) * difference;
  const int32_t atLast = (2 * last - sum) * difference;
  bounds->minimum += atLow < atLast ? atLow : atLast;
  bounds->maximum += atLow < atLast ? atLast : atLow;
}

inline PairBounds pairBounds(const DecodedColour& p, const DecodedColour& q, const MatchBox& box) {
  PairBounds bounds = {0, 0};
  addChannel(p.red, q.red, box.redLow, box.redHigh - 1, &bounds);
  addChannel(p.green, q.green, box.greenLow, box.greenHigh - 1, &bounds);
  addChannel(p.blue, q.blue, box.blueLow, box.blueHigh - 1, &bounds);
  return bounds;
}

}  // namespace

int32_t pruneCandidates(uint8_t* list, int32_t count, const MatchBox& box) {
  int32_t n = count;

  // Decoded once; moved along with the list so both stay in step.
  DecodedColour colours[256];
  for (int32_t k = 0; k < n; ++k) colours[k] = decodedPaletteColour(list[k]);

  for (int32_t i = 0; i < n; ++i) {
    int32_t j = n - 1;
    while (j > i) {
      const PairBounds bounds = pairBounds(colours[i], colours[j], box);
      if (bounds.minimum >= 0) {
        // list[j] is nowhere farther than list[i]: drop i, then compare the
        // element moved into i against the whole rest again.
        --n;
        list[i] = list[n];
        colours[i] = colours[n];
        j = n - 1;
      } else if (bounds.maximum <= 0) {
        // list[i] is nowhere farther than list[j]: drop j.
        --n;
        list[j] = list[n];
        colours[j] = colours[n];
        --j;
      } else {
        --j;
      }
    }
  }
  return n;
}
