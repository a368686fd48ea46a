#pragma once
// What a network port has received and its reader has not taken yet. The port's own thread
// appends; the reader takes with a time-out, as it reads a serial port.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

class ReceivedBytes {
 public:
  // Past this the port stops reading its sockets until the reader catches up.
  static constexpr std::size_t kLimit = 1024 * 1024;

  void append(std::string_view bytes);
  bool hasRoom() const;
  // Up to count bytes; waits at most limit for the first to arrive. Returns the count taken.
  int take(char* buffer, int count, std::chrono::milliseconds limit);

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::string bytes_;
  std::size_t taken_ = 0;  // bytes_ before this offset have been read
};
