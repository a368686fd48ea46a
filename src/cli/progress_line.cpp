/*
 * Draws a playback position on standard error from a thread of its own, which rewrites one line
 * until the destructor wakes it, joins it and prints the last position.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr auto kRefresh = std::chrono::milliseconds(500);
}

ProgressLine::ProgressLine(const PlaybackProgress& progress) : progress_(progress) {
  // Without a terminal no thread starts, and the destructor then prints nothing.
  if (isatty(STDERR_FILENO) != 1) return;
  printer_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kRefresh, [this] { return done_; })) print();
  });
}

ProgressLine::~ProgressLine() {
  if (!printer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  printer_.join();
  print();
  std::fputs("\n", stderr);
}

void ProgressLine::print() {
  std::fprintf(stderr, "\rPlayback %s ",
               progressText(progress_.positionMs, progress_.totalMs).c_str());
  std::fflush(stderr);
}
