// Binding Microsoft WinG at run time, so that the driver works without it.
#ifndef ZADI_DRIVER_WING_BINDING_H
#define ZADI_DRIVER_WING_BINDING_H

#include <cstdint>

// Loads wing32.dll from the system directory and looks up its ten entry
// points; 1 when bound, 0 otherwise (nothing of this call stays loaded).
int32_t bindWinG();
// Releases the library if it is bound.
void unbindWinG();

#endif
