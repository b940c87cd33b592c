/*
 * Defines the one driverState object, starting from its header's member initialisers.
 */
#include "driver/state.h"

DriverState driverState;
