/*
 * Collects notices from whichever thread reports them and lets a test block until enough of them
 * contain a given text. The sink appends under the mutex and wakes the waiters, which then count
 * again from the start.
 */
#pragma once
// Records a port's notices for a test and waits for one to show.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/port_device.h"

class NoticeLog {
 public:
  PortNoticeSink sink() {
    return [this](const std::string& text, bool highlight) {
      {
        std::lock_guard lock(mutex_);
        notices_.push_back({text, highlight});
      }
      // Notified after the lock is released, so a woken waiter can take the mutex at once.
      changed_.notify_all();
    };
  }

  struct Notice {
    std::string text;
    bool highlight;
  };
  // Returns a copy, so callers can go through it while further notices arrive.
  std::vector<Notice> all() const {
    std::lock_guard lock(mutex_);
    return notices_;
  }
  int countContaining(const std::string& part) const {
    int count = 0;
    for (const auto& notice : all()) count += notice.text.find(part) != std::string::npos;
    return count;
  }
  // Waits until at least times notices contain part.
  bool waitFor(const std::string& part, int times = 1,
               std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping too, so notices recorded earlier count. False means
    // the time ran out.
    return changed_.wait_for(lock, limit, [&] {
      int count = 0;
      for (const auto& notice : notices_) count += notice.text.find(part) != std::string::npos;
      return count >= times;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notice> notices_;
};
