// The receive log with receive times: each received line starts with the time its first byte
// arrived ("2024-05-01T12:34:56.789Z "), so that playback can pace it exactly. Written in text
// mode like the plain log, each UBX frame exactly as it came and without a time inside it.
#pragma once

#include <string>
#include <string_view>

#include "nmea/receive_stamp.h"
#include "ubx/ubx_stream.h"

class StampedLog {
 public:
  explicit StampedLog(std::string path) : path_(std::move(path)) {}

  // chunk in the log's form, a stamp in front of each line that starts in it; the start of a
  // frame that has not all arrived waits for the rest.
  std::string stamped(std::string_view chunk, StampTime arrival);
  // Appends a received chunk, stamped.
  void append(std::string_view chunk, StampTime arrival);
  // At the end of the input: what waits for the rest of a frame, as text, and appends it.
  std::string stampedRest(StampTime now);
  void finish(StampTime now);

 private:
  class Sink;

  std::string path_;
  UbxStreamSplitter splitter_;
  bool atLineStart_ = true;
};
