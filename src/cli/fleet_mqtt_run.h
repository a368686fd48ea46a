// simulate --mqtt: the fleet (or one receiver) published to a broker until the limits or a
// signal, then the count of what was published and dropped on standard error.
#pragma once

#include "cli/fleet_options.h"
#include "simulate/fleet.h"
#include "simulate/receiver_source.h"

// Returns the exit status.
int runFleetToMqtt(Fleet& fleet, const RunStart& start, const RunLimits& limits,
                   const FleetOptions& options);
