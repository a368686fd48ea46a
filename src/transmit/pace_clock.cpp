/*
 * Waits for a deadline or a stop, using the link's own stop or a flag with a condition variable.
 */
#include "transmit/pace_clock.h"

#include <thread>

#include "link/serial_link.h"

bool LinkPaceClock::waitUntil(PaceTime time) {
  using namespace std::chrono;
  while (!link_.writeStopped()) {
    const auto left = time - steady_clock::now();
    if (left <= nanoseconds::zero()) return true;
    // The pause wakes late by its granularity: sleep to within a few ms, then yield the rest.
    if (left > milliseconds(3)) {
      // With 10.4 ms left it pauses 10 - 2 = 8 ms; above 3 ms the pause is at least 1 ms.
      link_.pause(floor<milliseconds>(left) - milliseconds(2));
    } else {
      std::this_thread::yield();
    }
  }
  return false;
}

void LinkPaceClock::stop() {
  link_.requestStop();
}

bool LinkPaceClock::stopped() const {
  return link_.writeStopped();
}

void LinkPaceClock::rearm() {
  link_.stopSending = false;
}

bool StoppablePaceClock::waitUntil(PaceTime time) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_until(lock, time, [this] { return stopped_.load(); });
}

void StoppablePaceClock::stop() {
  {
    // Set under the mutex although atomic: otherwise the stop could fall between the waiter's test
    // and its sleep, and the wake would be lost.
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}
