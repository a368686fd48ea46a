/*
 * Appends to the log and prepares received bytes for it: text goes through toTextMode(), while
 * whole UBX frames are copied byte for byte, as a changed byte would spoil them. The splitter
 * keeps its state between convert() calls, so finish() comes last to bring out what it still
 * holds.
 */
#include "receive/receive_log.h"

#include "platform/text_mode_file.h"

void appendToLog(const std::string& logPath, std::string_view text) {
  appendTextMode(logPath, text);
}

void appendLogBytes(const std::string& logPath, std::string_view bytes) {
  appendBytes(logPath, bytes);
}

class ReceivedLogText::Sink : public UbxStreamSplitter::Sink {
 public:
  explicit Sink(std::string& out) : out_(out) {}

  void text(std::string_view bytes) override { out_ += toTextMode(bytes); }

  void frame(const UbxFrame& frame) override {
    // A frame read again as text gives only its sync byte here; the rest comes as text.
    out_ += ubxFrameIsReread(frame) ? frame.bytes.substr(0, 1) : frame.bytes;
  }

 private:
  std::string& out_;
};

std::string ReceivedLogText::convert(std::string_view chunk) {
  std::string out;
  Sink sink(out);
  splitter_.feed(chunk, sink);
  return out;
}

std::string ReceivedLogText::finish() {
  std::string out;
  Sink sink(out);
  splitter_.finish(sink);
  return out;
}
