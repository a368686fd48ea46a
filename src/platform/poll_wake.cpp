#include "platform/poll_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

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
