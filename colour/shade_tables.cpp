// Rebuilding the shade tables for the current depth. At depth 8 every entry
// is a nearest-colour match (12,832 queries); at 15 and 16 bits the table
// scales one 5-bit channel and needs no palette.
#include <cstring>

#include "colour/match.h"
#include "colour/shade.h"
#include "colour/shade_math.h"
#include "driver/state.h"

namespace {
constexpr float kHueStepSize = 0.027777778f;                 // 1/36
constexpr float kDarkChannelScale = 0.04347826f;             // 1/23, per level below 24
constexpr double kBrightChannelScale = 0.14285714285714285;  // 1/7, per level from 24

uint8_t matchedIndex(MatchColourFn match, const uint8_t* rgb) {
  return static_cast<uint8_t>(match(rgb));  // -1 (no candidates) is stored as 255
}

void buildRamps(MatchColourFn match, uint8_t* shadeTable) {
  uint8_t rgb[3 * kShadeLevels];
  for (int32_t q = 0; q < kHueSteps; ++q) {
    for (int32_t s = 0; s < kSaturationSteps; ++s) {
      buildShadeRamp(static_cast<float>(q) * kHueStepSize, static_cast<float>(s + 1) * 0.25f, rgb);
      uint8_t* ramp = shadeTable + (kSaturationSteps * q + s) * kShadeLevels;
      const bool mirrored = (s & 1) != 0;
      for (int32_t level = 0; level < kShadeLevels; ++level) {
        ramp[mirrored ? 31 - level : level] = matchedIndex(match, rgb + 3 * level);
      }
    }
  }
  buildShadeRamp(-1.0f, 0.0f, rgb);
  for (int32_t level = 0; level < kShadeLevels; ++level) {
    shadeTable[kGreyRampOffset + level] = matchedIndex(match, rgb + 3 * level);
  }
}

// Row L, entry k: palette entry k lit at level L, matched in linear intensity.
void buildLitEntries(MatchColourFn match, uint8_t* textureShadeTable) {
  LevelBlend blends[kShadeLevels];
  for (int32_t level = 0; level < kShadeLevels; ++level) {
    blends[level] = levelBlend(lightCurve(level));
  }
  int32_t dark[3];
  darkColourWeights(dark);
  const DriverState& s = driverState;
  for (int32_t k = 0; k < 256; ++k) {
    const int32_t decoded[3] = {s.GammaDecodeTable[s.PaletteRed[k]],
                                s.GammaDecodeTable[s.PaletteGreen[k]],
                                s.GammaDecodeTable[s.PaletteBlue[k]]};
    for (int32_t level = 0; level < kShadeLevels; ++level) {
      uint8_t lit[3];
      for (int c = 0; c < 3; ++c) {
        lit[c] = static_cast<uint8_t>(blendComponent(blends[level], decoded[c], dark[c]));
      }
      textureShadeTable[level * 256 + k] = matchedIndex(match, lit);
    }
  }
}

// Pages past the 32 levels: above, the brightest; below 0 (wrapped), the
// darkest.
void extendLitPages(uint8_t* textureShadeTable) {
  constexpr int32_t kFirstBelowZero = 128;
  for (int32_t page = kShadeLevels; page < kTextureShadePages; ++page) {
    const int32_t nearest = page < kFirstBelowZero ? kShadeLevels - 1 : 0;
    std::memcpy(textureShadeTable + page * 256, textureShadeTable + nearest * 256, 256);
  }
}

void rebuildIndexedTables() {
  if (!driverState.shadeTable || !driverState.textureShadeTable) return;
  prepareMatching();
  const MatchColourFn match = driverState.host->device.matchColour;
  buildRamps(match, driverState.shadeTable);
  buildLitEntries(match, driverState.textureShadeTable);
  extendLitPages(driverState.textureShadeTable);
  // Drops the tree that the queries grew.
  prepareMatching();
}

// Level q, channel j: j scaled toward 0 below level 24 and toward 31 from it,
// kept within 1..30.
void rebuildChannelTable() {
  uint8_t* table = driverState.textureShadeTable;
  if (!table) return;
  for (int32_t q = 0; q < kShadeLevels; ++q) {
    const float scale = static_cast<float>(q) * kDarkChannelScale;
    for (int32_t j = 0; j < 32; ++j) {
      int32_t v;
      if (q < 24) {
        v = static_cast<int32_t>(static_cast<double>(j) * scale + 0.5);
      } else {
        v = static_cast<int32_t>((31 - j) * (q - 24) * kBrightChannelScale + j);
      }
      table[q * 32 + j] = static_cast<uint8_t>(v < 1 ? 1 : (v > 30 ? 30 : v));
    }
  }
}
}  // namespace

void rebuildShadeTables() {
  if (!driverState.host) return;
  switch (driverState.host->device.depth) {
    case 8:
      rebuildIndexedTables();
      break;
    case 15:
    case 16:
      rebuildChannelTable();
      break;
    default:
      break;
  }
}
