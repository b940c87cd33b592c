// ReciprocalTable: edge slopes of short edges without a division.
#ifndef ZADI_RENDER_RECIPROCAL_TABLE_H
#define ZADI_RENDER_RECIPROCAL_TABLE_H

#include <cstdint>

constexpr int kReciprocalRows = 65;
constexpr int kReciprocalColumns = 32;

// Entry [r][j] = ((r - 32) * 65536) / j for j = 1..31, into 65 x 32 entries.
void fillReciprocalTable(int32_t* table);

#endif
