/*
 * Computes each epoch afresh from its number since midnight, so rounding does not accumulate. The
 * constructor fixes firstIndex_, epoch adds k to it, deadline moves the result onto the steady
 * clock, and firstNotBefore searches the deadlines.
 */
#include "simulate/epoch_schedule.h"

#include <cmath>

using namespace std::chrono;

namespace {

// The n-th epoch after midnight, exactly: n / rate seconds rounded to the nanosecond.
nanoseconds sinceMidnight(std::int64_t n, double rate) {
  return nanoseconds(std::llround(static_cast<double>(n) * 1e9 / rate));
}

}  // namespace

EpochSchedule::EpochSchedule(SimTime utcStart, steady_clock::time_point steadyStart, double rate)
    : dayStart_(floor<days>(utcStart)),
      rate_(rate),
      utcStart_(utcStart),
      steadyStart_(steadyStart) {
  const double offset = duration<double>(utcStart - dayStart_).count();
  // The floor can fall before the start, so the loop steps up: 0.25 s at 10 Hz gives 2 (0.2 s),
  // then 3.
  firstIndex_ = static_cast<std::int64_t>(std::floor(offset * rate));
  while (dayStart_ + sinceMidnight(firstIndex_, rate_) < utcStart) ++firstIndex_;
}

SimTime EpochSchedule::epoch(std::int64_t k) const {
  return dayStart_ + sinceMidnight(firstIndex_ + k, rate_);
}

steady_clock::time_point EpochSchedule::deadline(std::int64_t k) const {
  return steadyStart_ + duration_cast<steady_clock::duration>(epoch(k) - utcStart_);
}

std::int64_t EpochSchedule::firstNotBefore(steady_clock::time_point now) const {
  if (now <= steadyStart_) return 0;
  const double elapsed = duration<double>(now - steadyStart_).count();
  // Only an estimate, as the first epoch may lie after the start; the loops settle it against
  // deadline.
  auto k = static_cast<std::int64_t>(std::floor(elapsed * rate_));
  while (k > 0 && deadline(k - 1) >= now) --k;
  while (deadline(k) < now) ++k;
  return k;
}
