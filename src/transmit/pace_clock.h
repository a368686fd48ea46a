// The clock a paced sender waits on. Tests give a fake one that jumps to each deadline.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class SerialLink;

using PaceTime = std::chrono::steady_clock::time_point;

class PaceClock {
 public:
  virtual ~PaceClock() = default;
  virtual PaceTime now() = 0;
  // Waits until time; false at once when a stop ends the wait.
  virtual bool waitUntil(PaceTime time) = 0;
};

// Real time; Stop and Disconnect of the link end a wait.
class LinkPaceClock : public PaceClock {
 public:
  explicit LinkPaceClock(SerialLink& link) : link_(link) {}
  PaceTime now() override { return std::chrono::steady_clock::now(); }
  bool waitUntil(PaceTime time) override;

 private:
  SerialLink& link_;
};

// Real time with a stop of its own, for a sender without a port (standard output).
class StoppablePaceClock : public PaceClock {
 public:
  PaceTime now() override { return std::chrono::steady_clock::now(); }
  bool waitUntil(PaceTime time) override;
  void stop();
  bool stopped() const { return stopped_; }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopped_ = false;
};
