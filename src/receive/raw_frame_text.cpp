/*
 * Turns received chunks into display text: the splitter tells UBX frames from text, and a Sink
 * made for each call writes both into the returned string. The splitter's state and atLineStart_
 * outlive the Sink, so frames and lines may span chunks.
 */
#include "receive/raw_frame_text.h"

class RawFrameText::Sink : public UbxStreamSplitter::Sink {
 public:
  Sink(std::string& out, bool& atLineStart) : out_(out), atLineStart_(atLineStart) {}

  void text(std::string_view bytes) override {
    out_ += bytes;
    atLineStart_ = bytes.back() == '\n';
  }

  void frame(const UbxFrame& frame) override {
    if (ubxFrameIsReread(frame)) {
      // Its other bytes come again as text: only the sync byte is the frame's own.
      text(frame.bytes.substr(0, 1));
      return;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Ends a text line still open, so that the hex starts on its own line.
    if (!atLineStart_) out_ += "\r\n";
    for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(frame.bytes[i]);
      if (i > 0) out_ += ' ';
      // High half first: 0xB5 gives "B", then "5".
      out_ += kDigits[byte >> 4];
      out_ += kDigits[byte & 0x0F];
    }
    out_ += "\r\n";
    atLineStart_ = true;
  }

 private:
  std::string& out_;
  bool& atLineStart_;
};

std::string RawFrameText::show(std::string_view chunk) {
  std::string out;
  Sink sink(out, atLineStart_);
  splitter_.feed(chunk, sink);
  return out;
}

std::string RawFrameText::finish() {
  std::string out;
  Sink sink(out, atLineStart_);
  splitter_.finish(sink);
  return out;
}
