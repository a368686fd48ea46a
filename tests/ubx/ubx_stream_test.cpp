// Checksum and framing as one table: what a stream of frames and text comes out as, fed whole
// and fed a byte at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ubx/ubx_frame.h"
#include "ubx/ubx_stream.h"

namespace {

// Texts joined, frames as "[01-07 valid]".
class Recorder : public UbxStreamSplitter::Sink {
 public:
  // Joining the pieces makes the result independent of how the splitter cuts text, so both ways of
  // feeding can share one expected string.
  void text(std::string_view bytes) override { out += bytes; }
  void frame(const UbxFrame& frame) override {
    char text[40];
    // The longest result, "[FF-FF 65535 invalid]", has 21 characters and fits the buffer.
    std::snprintf(text, sizeof text, "[%02X-%02X %zu %s]", frame.messageClass, frame.messageId,
                  frame.payload.size(), frame.checksumValid ? "valid" : "invalid");
    out += text;
  }
  std::string out;
};

const std::string kEoe = ubxFrameOf(0x01, 0x61, std::string("\x10\x27\x00\x00", 4));
const std::string kAck = ubxFrameOf(0x05, 0x01, std::string("\x06\x01", 2));
const std::string kLine = "$GPGGA,1*00\r\n";

std::string withWrongSum(std::string frame) {
  // Flipping one bit always gives a different byte, so the sum is sure to be wrong.
  frame.back() = static_cast<char>(frame.back() ^ 0x01);
  return frame;
}

struct Case {
  const char* name;
  std::string stream;
  std::string expected;
};

// In the truncated row, 8 of 12 bytes are present, so the frame takes "$GPG" from the line to fill
// its length. Its sum fails, it is reported invalid, and reading resumes at its second byte, which
// brings the whole line back as text. The plain wrong-sum row holds no '$', and its bytes are not
// repeated.
std::vector<Case> cases() {
  return {
      {"valid", kEoe, "[01-61 4 valid]"},
      {"wrong sum", withWrongSum(kEoe) + kLine, "[01-61 4 invalid]" + kLine},
      {"wrong sum over a sentence: read again", withWrongSum(ubxFrameOf(0x01, 0x61, "$ab")),
       "[01-61 3 invalid]" + withWrongSum(ubxFrameOf(0x01, 0x61, "$ab")).substr(1)},
      {"short at the end is text", kEoe.substr(0, 9), kEoe.substr(0, 9)},
      {"garbage before", "\x01\xB5junk" + kEoe, "\x01\xB5junk[01-61 4 valid]"},
      {"two frames run together", kEoe + kAck, "[01-61 4 valid][05-01 2 valid]"},
      {"an NMEA line between frames", kEoe + kLine + kAck,
       "[01-61 4 valid]" + kLine + "[05-01 2 valid]"},
      {"a truncated frame does not swallow the next line", kEoe.substr(0, 8) + kLine + kAck,
       "[01-61 4 invalid]" + kEoe.substr(1, 7) + kLine + "[05-01 2 valid]"},
      {"a length too long for any message", std::string("\xB5\x62\x01\x07\xFF\x7F", 6) + kLine,
       std::string("\xB5\x62\x01\x07\xFF\x7F", 6) + kLine},
      {"an empty payload", ubxFrameOf(0x0A, 0x04, ""), "[0A-04 0 valid]"},
  };
}

TEST(UbxStream, FramesAndTextComeOutInOrder) {
  for (const Case& c : cases()) {
    Recorder whole;
    UbxStreamSplitter splitter;
    splitter.feed(c.stream, whole);
    // Without this, the row that ends in 9 bytes of a frame would never give them out as text.
    splitter.finish(whole);
    EXPECT_EQ(whole.out, c.expected) << c.name << " (whole)";

    Recorder bytewise;
    UbxStreamSplitter again;
    // The view points at a loop variable that is gone after the call, so the splitter must copy
    // whatever it keeps. Every position in the stream becomes a boundary between feeds.
    for (const char byte : c.stream) again.feed(std::string_view(&byte, 1), bytewise);
    again.finish(bytewise);
    EXPECT_EQ(bytewise.out, c.expected) << c.name << " (a byte at a time)";
  }
}

TEST(UbxStream, AnUnfinishedFrameWaitsForItsRest) {
  Recorder sink;
  UbxStreamSplitter splitter;
  // The cut falls inside the two-byte length field. The line comes out at once, and only the five
  // frame bytes are held.
  splitter.feed(kLine + kEoe.substr(0, 5), sink);
  EXPECT_EQ(sink.out, kLine);
  EXPECT_EQ(splitter.pendingSize(), 5u);
  splitter.feed(kEoe.substr(5), sink);
  EXPECT_EQ(sink.out, kLine + "[01-61 4 valid]");
  EXPECT_EQ(splitter.pendingSize(), 0u);
}

TEST(UbxFrame, ChecksumIsFletcherOverClassToPayload) {
  // CFG-MSG poll of NAV-PVT as u-blox's tools send it: B5 62 06 01 02 00 01 07 11 3A.
  const std::string frame = ubxFrameOf(0x06, 0x01, std::string("\x01\x07", 2));
  // Running sums modulo 256 over 06 01 02 00 01 07: the first goes 06 07 09 09 0A 11, the second
  // adds up those values to 06 0D 16 1F 29 3A. The last of each are the checksum bytes.
  EXPECT_EQ(frame, std::string("\xB5\x62\x06\x01\x02\x00\x01\x07\x11\x3A", 10));
  UbxFrame read;
  ASSERT_TRUE(readUbxFrame(frame, read));
  EXPECT_TRUE(read.checksumValid);
  EXPECT_EQ(read.payload, std::string("\x01\x07", 2));
}

}  // namespace
