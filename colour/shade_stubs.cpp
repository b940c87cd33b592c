// Placeholders for the shade tables until they are built.
#include "colour/shade.h"

void rebuildShadeTables() {}
int32_t shadeOffsetOfFloatColour(float*, int32_t level) { return level + 4608; }
