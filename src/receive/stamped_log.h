// The receive log with receive times: each received line starts with the time its first byte
// arrived ("2024-05-01T12:34:56.789Z "), so that playback can pace it exactly.
#pragma once

#include <string>
#include <string_view>

#include "nmea/receive_stamp.h"

class StampedLog {
 public:
  explicit StampedLog(std::string path) : path_(std::move(path)) {}

  // chunk with stamp in front of each line that starts in it.
  std::string stamped(std::string_view chunk, StampTime arrival);
  // Appends a received chunk, stamped, in text mode like the plain log.
  void append(std::string_view chunk, StampTime arrival);

 private:
  std::string path_;
  bool atLineStart_ = true;
};
