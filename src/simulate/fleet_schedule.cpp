/*
 * Gives each slot its time and deadline by adding one offset to both of the epoch's clocks, which
 * keeps them in step.
 */
#include "simulate/fleet_schedule.h"

#include <cmath>

using namespace std::chrono;

FleetSchedule::FleetSchedule(SimTime utcStart, steady_clock::time_point steadyStart, double rate,
                             int receivers)
    : epochs_(utcStart, steadyStart, rate), rate_(rate), receivers_(std::max(receivers, 1)) {}

nanoseconds FleetSchedule::offset(int receiver) const {
  // At rate 1 with 4 receivers the offsets are 0, 0.25, 0.5 and 0.75 s.
  return nanoseconds(std::llround(receiver * 1e9 / (rate_ * receivers_)));
}

SimTime FleetSchedule::time(std::int64_t slot) const {
  return epochs_.epoch(epochOf(slot)) + offset(receiverOf(slot));
}

steady_clock::time_point FleetSchedule::deadline(std::int64_t slot) const {
  return epochs_.deadline(epochOf(slot)) +
         duration_cast<steady_clock::duration>(offset(receiverOf(slot)));
}
