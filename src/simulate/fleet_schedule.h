// When each receiver of a fleet has its epochs: the epochs of the rate, as for one receiver, and
// within each epoch period the receivers spread evenly, so that they do not all report at the
// start of the second. Slot s is receiver s % N's burst of epoch s / N.
#pragma once

#include <chrono>
#include <cstdint>

#include "simulate/epoch_schedule.h"

class FleetSchedule {
 public:
  FleetSchedule(SimTime utcStart, std::chrono::steady_clock::time_point steadyStart, double rate,
                int receivers);

  int receivers() const { return receivers_; }
  std::int64_t epochOf(std::int64_t slot) const { return slot / receivers_; }
  int receiverOf(std::int64_t slot) const { return static_cast<int>(slot % receivers_); }
  // The receiver's own time of the slot, which its sentences carry.
  SimTime time(std::int64_t slot) const;
  std::chrono::steady_clock::time_point deadline(std::int64_t slot) const;

 private:
  std::chrono::nanoseconds offset(int receiver) const;

  EpochSchedule epochs_;
  double rate_;
  int receivers_;
};
