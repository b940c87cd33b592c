#include "render/reciprocal_table.h"

void fillReciprocalTable(int32_t* table) {
  for (int r = 0; r < kReciprocalRows; ++r) {
    int32_t* row = table + r * kReciprocalColumns;
    // Column 0 is never read; keep it defined.
    row[0] = 0;
    const int32_t numerator = (r - 32) * 65536;
    for (int j = 1; j < kReciprocalColumns; ++j) row[j] = numerator / j;
  }
}
