// The shared library's only own source: everything else comes from
// zadi_driver. Keeping one reference here pulls the entry point in.
#include "driver/entry.h"

extern "C" const void* const zadiEntryAnchor = reinterpret_cast<const void*>(&_omdev);
