#include "transmit/pace_clock.h"

#include "serial/serial_link.h"

bool LinkPaceClock::waitUntil(PaceTime time) {
  using namespace std::chrono;
  while (!link_.writeStopped()) {
    const auto left = time - steady_clock::now();
    if (left <= nanoseconds::zero()) return true;
    link_.pause(ceil<milliseconds>(left));
  }
  return false;
}

bool StoppablePaceClock::waitUntil(PaceTime time) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_until(lock, time, [this] { return stopped_.load(); });
}

void StoppablePaceClock::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}
