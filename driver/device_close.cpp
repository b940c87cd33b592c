#include "driver/codes.h"
#include "driver/device.h"
#include "driver/release.h"
#include "driver/state.h"

int32_t deviceClose(int32_t) {
  // A library that a probe bound stays for a device shown without WinG.
  releaseDeviceResources(driverState.outputMode == kOutputWinG);
  return 0;
}
