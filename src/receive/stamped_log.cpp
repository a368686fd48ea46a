#include "receive/stamped_log.h"

#include "platform/text_mode_file.h"

class StampedLog::Sink : public UbxStreamSplitter::Sink {
 public:
  Sink(std::string& out, const std::string& stamp, bool& atLineStart)
      : out_(out), stamp_(stamp), atLineStart_(atLineStart) {}

  void text(std::string_view bytes) override {
    for (const char c : bytes) {
      if (atLineStart_) out_ += stamp_;
      if (c == '\n') out_ += '\r';
      out_ += c;
      atLineStart_ = c == '\n';
    }
  }

  void frame(const UbxFrame& frame) override {
    if (ubxFrameIsReread(frame)) {
      // Its other bytes come again as text: only the sync byte is the frame's own.
      text(frame.bytes.substr(0, 1));
      return;
    }
    // A frame that starts a line takes the line's stamp; playback sends it with what follows.
    if (atLineStart_) out_ += stamp_;
    out_ += frame.bytes;
    atLineStart_ = false;
  }

 private:
  std::string& out_;
  const std::string& stamp_;
  bool& atLineStart_;
};

std::string StampedLog::stamped(std::string_view chunk, StampTime arrival) {
  const std::string stamp = formatReceiveStamp(arrival);
  std::string out;
  out.reserve(chunk.size() + stamp.size());
  Sink sink(out, stamp, atLineStart_);
  splitter_.feed(chunk, sink);
  return out;
}

void StampedLog::append(std::string_view chunk, StampTime arrival) {
  appendBytes(path_, stamped(chunk, arrival));
}

std::string StampedLog::stampedRest(StampTime now) {
  const std::string stamp = formatReceiveStamp(now);
  std::string out;
  Sink sink(out, stamp, atLineStart_);
  splitter_.finish(sink);
  return out;
}

void StampedLog::finish(StampTime now) {
  const std::string rest = stampedRest(now);
  if (!rest.empty()) appendBytes(path_, rest);
}
