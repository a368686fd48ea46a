// Finds UBX frames in a byte stream that also carries text (NMEA lines). Everything that is not
// a frame goes on as text, in stream order. A frame with a wrong checksum is reported and then
// read again from the byte after its sync as text, so a truncated frame or a wrong length never
// swallows the line or frame that follows it.
#pragma once

#include <string>
#include <string_view>

#include "ubx/ubx_frame.h"

// True when the splitter reads a frame with a wrong checksum again as text from the byte after
// its sync (it holds a "$" or a sync); such a frame's other bytes come on as text.
bool ubxFrameIsReread(const UbxFrame& frame);

class UbxStreamSplitter {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void text(std::string_view bytes) = 0;
    // The frame's views are valid during the call only.
    virtual void frame(const UbxFrame& frame) = 0;
  };

  // Hands on what chunk completes; the start of a frame that has not all arrived is kept.
  void feed(std::string_view chunk, Sink& sink);
  // The end of the input: what is kept goes on, as text where it is no whole frame.
  void finish(Sink& sink);

  std::size_t pendingSize() const { return pending_.size(); }

 private:
  // Returns how many bytes of data were handed on; the rest waits for more unless final.
  std::size_t scan(std::string_view data, bool final, Sink& sink);

  std::string pending_;
};
