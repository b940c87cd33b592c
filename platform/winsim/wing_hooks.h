// How our wing32 library reaches the simulated machine: winsim implements
// the ten WinG entry points over its own DC and bitmap tables and hands them
// out through one exported table. Not part of the control interface.
#ifndef ZADI_PLATFORM_WINSIM_WING_HOOKS_H
#define ZADI_PLATFORM_WINSIM_WING_HOOKS_H

#include "platform/wing.h"

// The table winsim hands out: the entry points, as a binder holds them.
using WinsimWinGTable = WinGEntryPoints;

#if defined(ZADI_BUILDING_WINSIM)
extern "C" __attribute__((visibility("default"))) const WinsimWinGTable* winsimInternalWinG(void);
#else
extern "C" const WinsimWinGTable* winsimInternalWinG(void);
#endif

#endif
