#pragma once
// A pace clock that never sleeps: each wait jumps to its deadline (and `lateness` beyond it) and
// is recorded, and a stop can be armed for the n-th wait.

#include <vector>

#include "transmit/pace_clock.h"

class FakePaceClock : public PaceClock {
 public:
  PaceTime now() override { return now_; }
  bool waitUntil(PaceTime time) override {
    if (stopped_ || (stopAtWait_ >= 0 && static_cast<int>(waits.size()) == stopAtWait_)) {
      return false;
    }
    waits.push_back(time);
    if (time > now_) now_ = time;
    now_ += lateness;
    return true;
  }
  void stop() override { stopped_ = true; }
  bool stopped() const override { return stopped_; }
  void rearm() override { stopped_ = false; }

  // The wait with this index (from 0) answers "stopped".
  void stopAtWait(int index) { stopAtWait_ = index; }
  void advance(std::chrono::nanoseconds by) { now_ += by; }
  std::chrono::nanoseconds sinceStart() const { return now_ - PaceTime{}; }

  std::vector<PaceTime> waits;
  std::chrono::nanoseconds lateness{0};  // added to every wake-up, as a slow write would

 private:
  PaceTime now_{};
  int stopAtWait_ = -1;
  bool stopped_ = false;
};
