// Placeholder until the device lifecycle lands.
#include "driver/entry.h"

extern "C" OpenerFn _omdev(const char*, char*, HostContext*) { return nullptr; }
