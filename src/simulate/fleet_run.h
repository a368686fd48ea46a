// Runs a fleet's epochs on a clock and hands every receiver's burst to a sink (an MQTT
// publisher, a benchmark's counter), each at its own deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "simulate/fleet.h"
#include "simulate/fleet_schedule.h"
#include "simulate/receiver_source.h"
#include "transmit/pace_clock.h"

struct FleetBurst {
  int receiver = 0;
  std::string id;
  ReceiverState state;
  std::string sentences;              // as a port gets them
  std::chrono::nanoseconds lateness;  // after the burst's deadline
};

class FleetSink {
 public:
  virtual ~FleetSink() = default;
  virtual void take(const FleetBurst& burst) = 0;
};

struct FleetRunResult {
  std::int64_t epochs = 0;  // whole epochs: every receiver's burst
  std::int64_t bursts = 0;
};

// Runs until limits (count in epochs) or a stop of the clock. A run that starts late begins
// with the first epoch still ahead; one that falls behind goes on late, and lateness says so.
FleetRunResult runFleet(Fleet& fleet, const RunStart& start, const RunLimits& limits,
                        PaceClock& clock, FleetSink& sink);
