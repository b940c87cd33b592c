// The driver's only export and the two device openers it hands out.
#ifndef ZADI_DRIVER_ENTRY_H
#define ZADI_DRIVER_ENTRY_H

#include "driver/records.h"

extern "C" __attribute__((visibility("default"))) OpenerFn _omdev(const char* name,
                                                                  char* listBuffer,
                                                                  HostContext* hostContext);

int32_t gdiOpener(DeviceRecord* record);
int32_t wingOpener(DeviceRecord* record);

#endif
