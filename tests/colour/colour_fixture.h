// A fixture for the colour tests that drive the palette, gamma and matcher
// directly, with helpers to set entries and search the slow way.
#ifndef ZADI_TESTS_COLOUR_COLOUR_FIXTURE_H
#define ZADI_TESTS_COLOUR_COLOUR_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/direct_driver_fixture.h"

struct Rgb {
  uint8_t red, green, blue;
};

class ColourTest : public DirectDriverTest {
 protected:
  static void setEntry(int index, Rgb colour) {
    driverState.PaletteRed[index] = colour.red;
    driverState.PaletteGreen[index] = colour.green;
    driverState.PaletteBlue[index] = colour.blue;
  }
  static Rgb entry(int index) {
    return {driverState.PaletteRed[index], driverState.PaletteGreen[index],
            driverState.PaletteBlue[index]};
  }
  static void setMatchable(int index, bool on) {
    uint32_t& word = driverState.MatchableEntries[index / 32];
    const uint32_t bit = 1u << (index % 32);
    word = on ? (word | bit) : (word & ~bit);
  }
  static bool matchable(int index) {
    return (driverState.MatchableEntries[index / 32] >> (index % 32)) & 1u;
  }
  static void setNoneMatchable() { std::memset(driverState.MatchableEntries, 0, 32); }

  // Squared distance from a query to an entry's decoded colour.
  static int32_t distance(const uint8_t* rgb, int index) {
    const uint8_t* decode = driverState.GammaDecodeTable;
    const int32_t dr = rgb[0] - decode[driverState.PaletteRed[index]];
    const int32_t dg = rgb[1] - decode[driverState.PaletteGreen[index]];
    const int32_t db = rgb[2] - decode[driverState.PaletteBlue[index]];
    return dr * dr + dg * dg + db * db;
  }
  // The least distance over every matchable entry, searched the slow way.
  static int32_t bruteForceDistance(const uint8_t* rgb) {
    int32_t best = INT32_MAX;
    for (int k = 0; k < 256; ++k) {
      if (matchable(k) && distance(rgb, k) < best) best = distance(rgb, k);
    }
    return best;
  }
  // A matchable entry below `index` that decodes exactly like it, or -1.
  static int lowerTwin(int index) {
    const uint8_t* decode = driverState.GammaDecodeTable;
    for (int k = 0; k < index; ++k) {
      if (matchable(k) &&
          decode[driverState.PaletteRed[k]] == decode[driverState.PaletteRed[index]] &&
          decode[driverState.PaletteGreen[k]] == decode[driverState.PaletteGreen[index]] &&
          decode[driverState.PaletteBlue[k]] == decode[driverState.PaletteBlue[index]]) {
        return k;
      }
    }
    return -1;
  }
};

#endif
