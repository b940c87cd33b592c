// The Win32 declarations the driver builds against: the system's own headers
// when building for Windows, our simulated platform's everywhere else.
#ifndef ZADI_PLATFORM_WIN32_API_H
#define ZADI_PLATFORM_WIN32_API_H

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>
#else
#include "platform/win32.h"
#endif

#endif
