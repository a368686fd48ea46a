// The playback position as one line on standard error, refreshed at most twice a second, and
// only when standard error is a terminal.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "transmit/playback_source.h"

class ProgressLine {
 public:
  explicit ProgressLine(const PlaybackProgress& progress);
  ~ProgressLine();  // ends the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

 private:
  void print();

  const PlaybackProgress& progress_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread printer_;
};
