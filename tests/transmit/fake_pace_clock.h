#pragma once
// A pace clock that never sleeps: each wait jumps to its deadline and is recorded, and a stop
// can be armed for the n-th wait.

#include <vector>

#include "transmit/pace_clock.h"

class FakePaceClock : public PaceClock {
 public:
  PaceTime now() override { return now_; }
  bool waitUntil(PaceTime time) override {
    if (stopAtWait_ >= 0 && static_cast<int>(waits.size()) == stopAtWait_) return false;
    waits.push_back(time);
    if (time > now_) now_ = time;
    return true;
  }
  // The wait with this index (from 0) answers "stopped".
  void stopAtWait(int index) { stopAtWait_ = index; }
  std::chrono::nanoseconds sinceStart() const { return now_ - PaceTime{}; }

  std::vector<PaceTime> waits;

 private:
  PaceTime now_{};
  int stopAtWait_ = -1;
};
