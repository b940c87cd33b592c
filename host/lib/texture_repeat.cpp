#include "host/lib/texture_repeat.h"

#include <cstdint>

namespace zhost {

namespace {

constexpr int64_t kRepeat = 0x10000;
constexpr int64_t kPerspectiveLimit = 256 * kRepeat;

// The whole repeats below `coordinate`, rounded toward minus infinity.
int64_t repeatsBelow(int64_t coordinate) {
  return coordinate >= 0 ? coordinate / kRepeat : -((-coordinate + kRepeat - 1) / kRepeat);
}

// How far to move one coordinate of every corner, or false when the
// polygon spans too many repeats.
template <class Field>
bool shiftFor(const VertexRecord* corners, int count, Field field, int64_t* shift) {
  int64_t low = field(corners[0]), high = low;
  for (int i = 1; i < count; ++i) {
    const int64_t c = field(corners[i]);
    if (c < low) low = c;
    if (c > high) high = c;
  }
  *shift = repeatsBelow(low) * kRepeat;
  return high - *shift < kPerspectiveLimit;
}

}  // namespace

bool moveToFirstRepeat(VertexRecord* corners, int count) {
  if (count < 1) return true;
  int64_t du = 0, dv = 0;
  if (!shiftFor(
          corners, count, [](const VertexRecord& v) { return int64_t{v.u}; }, &du) ||
      !shiftFor(
          corners, count, [](const VertexRecord& v) { return int64_t{v.v}; }, &dv)) {
    return false;
  }
  // Both results lie in [0, 256.0), so they fit.
  for (int i = 0; i < count; ++i) {
    corners[i].u = static_cast<int32_t>(corners[i].u - du);
    corners[i].v = static_cast<int32_t>(corners[i].v - dv);
  }
  return true;
}

}  // namespace zhost
