#pragma once
// An auto-reset event local to this process: set() wakes one wait, signals given while nobody
// waits collapse into one. The name is kept for diagnostics only.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

class AutoResetEvent {
 public:
  explicit AutoResetEvent(std::string name) : name_(std::move(name)) {}

  void set();
  void wait();
  // False when the time-out passed without a signal.
  bool waitFor(std::chrono::milliseconds timeout);

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::mutex mutex_;
  std::condition_variable signalled_;
  bool set_ = false;
};
