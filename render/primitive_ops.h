// The drawing operations that the primitive installer places in the two
// primitive tables of the DeviceRecord.
#ifndef ZADI_RENDER_PRIMITIVE_OPS_H
#define ZADI_RENDER_PRIMITIVE_OPS_H

#include "driver/records.h"

struct PrimitiveOperation {
  int32_t slot;      // relative slot in each primitive table
  const char* name;  // the plain variant's name; the Depth variant adds "Depth"
  PrimitiveFn plain;
  PrimitiveFn depth;
};

constexpr int kPrimitiveOperationCount = 14;
extern const PrimitiveOperation PrimitiveOperations[kPrimitiveOperationCount];

#endif
