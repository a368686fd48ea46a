// The logs write received text in text mode (LF as CR LF) but a UBX frame exactly as it came:
// its payload and checksum may hold any byte, a LF among them.

#include "receive/receive_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "receive/stamped_log.h"
#include "ubx/ubx_frame.h"

namespace {

using namespace std::chrono;

// NAV-EOE whose payload holds a LF, a CR and a "$".
const std::string kFrame = ubxFrameOf(0x01, 0x61, std::string("\x0A\x0D\x24\x00", 4));
const std::string kBadFrame = kFrame.substr(0, kFrame.size() - 1) + "\x01";

// A literal's bytes, NULs included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

struct LogCase {
  const char* name;
  std::vector<std::string> chunks;
  std::string plain;    // all the plain log holds after the chunks and the end of the input
  std::string stamped;  // the same with receive times, "@" standing for the stamp
};

class ReceivedLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(ReceivedLogTest, TextInTextModeAndFramesExactly) {
  const StampTime arrival = StampTime{sys_days{year{2024} / 5 / 1}};
  const std::string stamp = formatReceiveStamp(arrival);
  ReceivedLogText plain;
  StampedLog stamped("");
  std::string plainOut, stampedOut;
  for (const std::string& chunk : GetParam().chunks) {
    plainOut += plain.convert(chunk);
    stampedOut += stamped.stamped(chunk, arrival);
  }
  plainOut += plain.finish();
  stampedOut += stamped.stampedRest(arrival);
  EXPECT_EQ(plainOut, GetParam().plain);
  std::string expected;
  for (const char c : GetParam().stamped) expected += c == '@' ? stamp : std::string(1, c);
  EXPECT_EQ(stampedOut, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceivedLogTest,
    ::testing::Values(
        LogCase{"text", {"$A*00\r\n$B", "*00\n"}, "$A*00\r\r\n$B*00\r\n", "@$A*00\r\r\n@$B*00\r\n"},
        LogCase{"frameBetweenLines",
                {"$A\r\n" + kFrame + "$B\n"},
                "$A\r\r\n" + kFrame + "$B\r\n",
                "@$A\r\r\n@" + kFrame + "$B\r\n"},
        LogCase{"frameInPieces",
                {"$A\n" + kFrame.substr(0, 7), kFrame.substr(7), "\n"},
                "$A\r\n" + kFrame + "\r\n",
                "@$A\r\n@" + kFrame + "\r\n"},
        LogCase{"frameAfterTextOnItsLine",
                {"x" + kFrame + "\n"},
                "x" + kFrame + "\r\n",
                "@x" + kFrame + "\r\n"},
        // A wrong checksum over a "$": read again as text, so all of it is text.
        LogCase{"wrongChecksum",
                {kBadFrame + "\n"},
                bytes("\xB5\x62\x01\x61\x04\x00\r\n\r$\0") + kBadFrame.substr(10) + "\r\n",
                bytes("@\xB5\x62\x01\x61\x04\x00\r\n@\r$\0") + kBadFrame.substr(10) + "\r\n"},
        // The port closed before the rest of a frame came: what did come is logged, as text.
        LogCase{"frameCutShort",
                {"$A\n" + kFrame.substr(0, 8)},
                bytes("$A\r\n\xB5\x62\x01\x61\x04\x00\r\n\r"),
                bytes("@$A\r\n@\xB5\x62\x01\x61\x04\x00\r\n@\r")},
        LogCase{"syncByteAlone",
                {"x\xB5", "A\n"},
                "x\xB5"
                "A\r\n",
                "@x\xB5"
                "A\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveLog, AppendsTextInTextModeAndBytesAsTheyAre) {
  const std::string path =
      ::testing::TempDir() + "ezz-receive-log-" + std::to_string(::getpid()) + ".txt";
  std::remove(path.c_str());
  appendToLog(path, "$A\n");
  appendLogBytes(path, kFrame);
  appendLogBytes("", "nowhere");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string logged(64, '\0');
  logged.resize(std::fread(logged.data(), 1, logged.size(), file));
  std::fclose(file);
  EXPECT_EQ(logged, "$A\r\n" + kFrame);
  std::remove(path.c_str());
}

}  // namespace
