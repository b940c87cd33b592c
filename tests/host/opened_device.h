// The real driver opened through our host library on a fresh simulated
// machine, as the host tests begin.
#ifndef ZADI_TESTS_HOST_OPENED_DEVICE_H
#define ZADI_TESTS_HOST_OPENED_DEVICE_H

#include <gtest/gtest.h>

#include <string>

#include "host/lib/host.h"
#include "tests/support/driver_library.h"

// Success, or the host library's reason the device did not open.
inline ::testing::AssertionResult openOnFreshMachine(zhost::Device* device,
                                                     const zhost::DeviceOptions& options = {},
                                                     const zhost::Machine& machine = {}) {
  zhost::setUpMachine(machine);
  std::string error;
  if (device->open(driverLibrary(), options, &error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

// prepareScene with no overrides: success, or the host library's reason.
inline ::testing::AssertionResult sceneIsPrepared(zhost::Device& device, zhost::Scene& scene) {
  std::string error;
  if (zhost::prepareScene(device, scene, zhost::MaterialOverrides{}, &error)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << error;
}

#endif
