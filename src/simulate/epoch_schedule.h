// When bursts go out: epochs at the rate, aligned to whole UTC (sub)seconds counted from the
// start day's midnight, mapped onto the monotonic clock so that no drift builds up.
#pragma once

#include <chrono>
#include <cstdint>

#include "simulate/sim_time.h"

class EpochSchedule {
 public:
  // utcStart: the simulated UTC at monotonic time steadyStart.
  EpochSchedule(SimTime utcStart, std::chrono::steady_clock::time_point steadyStart, double rate);

  // The k-th epoch from the first at or after the start.
  SimTime epoch(std::int64_t k) const;
  std::chrono::steady_clock::time_point deadline(std::int64_t k) const;
  // The first epoch whose deadline is at or after now.
  std::int64_t firstNotBefore(std::chrono::steady_clock::time_point now) const;

  SimTime utcStart() const { return utcStart_; }
  double rate() const { return rate_; }

 private:
  SimTime dayStart_;
  std::int64_t firstIndex_ = 0;  // of the first epoch, counted from midnight
  double rate_;
  SimTime utcStart_;
  std::chrono::steady_clock::time_point steadyStart_;
};
