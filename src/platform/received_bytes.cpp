/*
 * Passes bytes from an appending thread to a waiting reader through one string under a mutex, with
 * taken_ marking how far the reader has got.
 */
#include "platform/received_bytes.h"

#include <algorithm>
#include <cstring>

void ReceivedBytes::append(std::string_view bytes) {
  if (bytes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    bytes_.append(bytes);
  }
  arrived_.notify_all();
}

bool ReceivedBytes::hasRoom() const {
  std::lock_guard lock(mutex_);
  // append() does not enforce the limit, so the appender has to ask here first, and its last block
  // may overshoot.
  return bytes_.size() - taken_ < kLimit;
}

int ReceivedBytes::take(char* buffer, int count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, limit, [this] { return bytes_.size() > taken_; })) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(count), bytes_.size() - taken_);
  std::memcpy(buffer, bytes_.data() + taken_, n);
  taken_ += n;
  // Move the rest to the front only now and then, so that a take costs little.
  if (taken_ == bytes_.size()) {
    bytes_.clear();
    taken_ = 0;
  } else if (taken_ >= kLimit / 4) {
    // Reached once 262144 bytes have been read while others still wait.
    bytes_.erase(0, taken_);
    taken_ = 0;
  }
  return static_cast<int>(n);
}
