// The clock a session sends by, and its stop: every wait of a run (a departure, the pause
// between passes, an impairment's delay) is a wait on it, so one stop ends any of them. Tests
// give a fake one that jumps to each deadline.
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
  // Waits until time; false at once when stopped.
  virtual bool waitUntil(PaceTime time) = 0;
  // Ends the waits, the one under way and all later ones, until rearm().
  virtual void stop() = 0;
  virtual bool stopped() const = 0;
  // Lifts a stop, for the next run.
  virtual void rearm() = 0;
};

// Real time; the link's stop: Stop and Disconnect end a wait (and cut a stalled write short).
class LinkPaceClock : public PaceClock {
 public:
  explicit LinkPaceClock(SerialLink& link) : link_(link) {}
  PaceTime now() override { return std::chrono::steady_clock::now(); }
  bool waitUntil(PaceTime time) override;
  void stop() override;
  bool stopped() const override;
  void rearm() override;

 private:
  SerialLink& link_;
};

// Real time with a stop of its own, for a session without a port (standard output, a file).
class StoppablePaceClock : public PaceClock {
 public:
  PaceTime now() override { return std::chrono::steady_clock::now(); }
  bool waitUntil(PaceTime time) override;
  void stop() override;
  bool stopped() const override { return stopped_; }
  void rearm() override { stopped_ = false; }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopped_ = false;
};
