#include "perspective/perspective_tables.h"

#include <cmath>

#include "driver/heap.h"
#include "driver/state.h"

namespace {

constexpr int kExpEntries = kExpTableHighest - kExpTableLowest + 1;
constexpr int kExpIndexBase = -kExpTableLowest;
constexpr int kLookupEntries = 512;
// A span's lookupOffsets entry, counted from any table position, is below
// 2^16 entries.
static_assert(2 * kExpEntries + kLookupEntries <= 65536, "lookupOffsets out of a word's reach");
constexpr int kLowestOctave = -31;
constexpr int kHighestOctave = 32;  // j = 7936 .. 8191, all 0
constexpr int kFirstVanishingOctave = 25;

// LogTable[m]: the mean base-2 logarithm of mantissa bucket m in 1/256 units.
void buildLogTable(uint8_t* table) {
  for (int i = 256; i < 512; ++i) {
    const double mean = 128.0 * (std::log2(i / 256.0) + std::log2((i + 1) / 256.0));
    table[i - 256] = static_cast<uint8_t>(mean);
  }
}

// One octave's mantissas: T(r) = trunc(2^24 (2^(r/256) + 2^((r-1)/256)) / 2),
// in [2^24, 2^25).
uint32_t expMantissa(int r) {
  const double mean = (std::exp2(r / 256.0) + std::exp2((r - 1) / 256.0)) / 2.0;
  return static_cast<uint32_t>(16777216.0 * mean);
}

// ExpTable[j] for j = 256 m - r: the mantissa scaled by 2^-m, keeping the
// low 32 bits (the span accumulators wrap the same way).
void buildExpTable(uint32_t* table) {
  for (int m = kLowestOctave; m <= kHighestOctave; ++m) {
    for (int r = 256; r >= 1; --r) {
      const int j = 256 * m - r;
      uint32_t value = 0;
      if (m <= 0) {
        value = expMantissa(r) << static_cast<unsigned>(-m);
      } else if (m < kFirstVanishingOctave) {
        value = expMantissa(r) >> static_cast<unsigned>(m);
      }
      table[j] = value;
    }
  }
}

}  // namespace

int32_t BuildPerspectiveTables() {
  DriverState& s = driverState;
  FreePerspectiveTables();
  buildLogTable(s.LogTable);
  s.expTableBlock =
      static_cast<uint32_t*>(heapAlloc((2 * kExpEntries + kLookupEntries) * sizeof(uint32_t)));
  if (!s.expTableBlock) return 0;
  int32_t* const lookupOffsets = reinterpret_cast<int32_t*>(s.expTableBlock + 2 * kExpEntries);
  for (int i = 0; i < kLookupEntries; ++i) {
    lookupOffsets[i] = i < 256 ? 0 : 256 + s.LogTable[i - 256];
  }
  static_assert(256 + 255 == kLargestLookupOffset, "a LogTable entry is a byte");
  s.lookupOffsets = lookupOffsets;
  s.ExpTable = s.expTableBlock + kExpIndexBase;
  buildExpTable(s.ExpTable);
  s.negatedExpTable = s.ExpTable + kExpEntries;
  for (int j = kExpTableLowest; j <= kExpTableHighest; ++j) {
    s.negatedExpTable[j] = 0u - s.ExpTable[j];
  }
  return 1;
}

void FreePerspectiveTables() {
  DriverState& s = driverState;
  heapFree(s.expTableBlock);
  s.expTableBlock = nullptr;
  s.lookupOffsets = nullptr;
  s.ExpTable = nullptr;
  s.negatedExpTable = nullptr;
}
