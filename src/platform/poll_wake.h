#pragma once
// Wakes a thread that waits in poll(): one more descriptor in its set, readable once signalled;
// and the time-outs of such waits.

#include <chrono>

class PollWake {
 public:
  PollWake();
  ~PollWake();
  PollWake(const PollWake&) = delete;
  PollWake& operator=(const PollWake&) = delete;

  int fd() const { return fd_; }
  void signal();
  // Takes the signal back once the waiter has woken.
  void clear();

 private:
  int fd_;
};

// A poll() time-out in ms (-1 for none) shortened so that poll also returns by due.
int timeoutUntil(int timeoutMs, std::chrono::steady_clock::time_point due);
