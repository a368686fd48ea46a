#pragma once
// Wakes a thread that waits in poll(): one more descriptor in its set, readable once signalled.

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
