// Releasing a block the driver allocated for the host.
#include "driver/heap.h"
#include "raster/raster_ops.h"

void releaseBlock(void** location) {
  // The host's pointer is left as it is: the host owns that location.
  if (*location) heapFree(*location);
}
