// What the raw view shows of received bytes: text as it came, each UBX frame as its bytes in hex
// on a line of its own ("B5 62 01 07 5C 00 ..."), not as control pictures. The start of a frame
// that has not all arrived is held back until it has (at most a frame's length).
#pragma once

#include <string>
#include <string_view>

#include "ubx/ubx_stream.h"

class RawFrameText {
 public:
  // The text to show for chunk, after what earlier chunks gave.
  std::string show(std::string_view chunk);
  // At the end of the input: what waits for the rest of a frame, as text.
  std::string finish();

 private:
  class Sink;

  UbxStreamSplitter splitter_;
  bool atLineStart_ = true;
};
