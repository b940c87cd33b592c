// LogTable and ExpTable of the perspective span engine.
#ifndef ZADI_PERSPECTIVE_PERSPECTIVE_TABLES_H
#define ZADI_PERSPECTIVE_PERSPECTIVE_TABLES_H

#include <cstdint>

// Builds both tables; 0 when the ExpTable block cannot be allocated.
int32_t BuildPerspectiveTables();
void FreePerspectiveTables();

#endif
