// Placeholder for the shade tables until they are built.
#include "colour/shade.h"

void rebuildShadeTables() {}
