// LogTable and ExpTable of the perspective span engine.
#ifndef ZADI_PERSPECTIVE_PERSPECTIVE_TABLES_H
#define ZADI_PERSPECTIVE_PERSPECTIVE_TABLES_H

#include <cstdint>

// ExpTable and negatedExpTable are indexed kExpTableLowest .. kExpTableHighest.
constexpr int32_t kExpTableLowest = -8192;
constexpr int32_t kExpTableHighest = 8191;
// An exact span reads its tables at a position plus a lookup offset of 0 to
// kLargestLookupOffset (256 + the largest LogTable entry); positions are kept
// to kLowestExpPosition .. kHighestExpPosition so that every read is inside.
constexpr int32_t kLargestLookupOffset = 511;
constexpr int32_t kLowestExpPosition = kExpTableLowest;
constexpr int32_t kHighestExpPosition = kExpTableHighest - kLargestLookupOffset;  // 7680

// Builds both tables; 0 when the ExpTable block cannot be allocated.
int32_t BuildPerspectiveTables();
void FreePerspectiveTables();

#endif
