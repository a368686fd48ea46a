/*
 * Wakes poll() through an eventfd counter: signals add up until one clear() resets them all.
 */
#include "platform/poll_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

// Non-blocking, so that clear() returns at once when nothing was signalled.
PollWake::PollWake() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PollWake::~PollWake() {
  if (fd_ >= 0) close(fd_);
}

void PollWake::signal() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
}

void PollWake::clear() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = read(fd_, &count, sizeof count);
}

int timeoutUntil(int timeoutMs, std::chrono::steady_clock::time_point due) {
  // Rounded up: 0.4 ms left gives 1, since 0 would make the caller's poll spin until due.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
  const int ms = static_cast<int>(std::max<long long>(0, left.count()));
  return timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
}
