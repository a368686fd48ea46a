// ezerozade-cli on network ports with real peers on loopback: gpsd over TCP and UDP, a server
// that goes away and comes back under `monitor`, and ports that cannot be opened.
#include <gtest/gtest.h>

#include "../platform/socket_peer.h"
#include "gpsd_peer.h"
#include "nmea/nmea_decoder.h"
#include "process.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// 4807.038 is 48 degrees and 7.038 minutes: 48 + 7.038 / 60 = 48.1173. 01131.000 is 11 + 31 / 60 =
// 11.51667, which the gpsd tests round to 11.5167, within their tolerance of 0.00005.
const std::string kGgaLine =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const std::string kServerNotice = "COM1 is TCP port ";

// The port a `tcp-server:0` run was given, read from its notice.
int announcedPort(Process& program) {
  // 0 stands for "no notice came"; the caller checks for it before it builds an address.
  if (!program.waitForError(kServerNotice, 5s)) return 0;
  const std::string& errors = program.errors();
  return std::stoi(errors.substr(errors.find(kServerNotice) + kServerNotice.size()));
}

int freeUdpPort() {
  return TestSocket::listenOn(SOCK_DGRAM).port();
}

// Unlike Process::waitForOutput, which is content with one occurrence, this wants at least `times`
// of them, so a repeated line can be told from its first printing. Each pass counts again from the
// start, as output() holds everything printed so far.
bool waitForOutput(Process& program, const std::string& text, int times,
                   std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    const std::string& output = program.output();
    int found = 0;
    for (std::size_t at = output.find(text); at != std::string::npos;
         at = output.find(text, at + 1)) {
      ++found;
    }
    if (found >= times) return true;
    // Serves as the pause between two counts; it returns early if the program ends, and its result
    // is not needed.
    program.wait(20ms);
  }
  return false;
}

class NetworkGpsd : public testing::Test {
 protected:
  void SetUp() override {
    if (!gpsdAvailable()) {
      GTEST_SKIP() << "gpsd and gpspipe are needed (Debian packages gpsd, gpsd-clients)";
    }
  }
};

TEST_F(NetworkGpsd, ReadsTheFixFromATcpServerPort) {
  Process sender(
      {EZZ_CLI_PROGRAM, "send", "--port", "tcp-server:0", "--loop", "--interval", "500"});
  const int port = announcedPort(sender);
  ASSERT_NE(port, 0) << sender.errors();
  EXPECT_NE(sender.errors().find(" on 127.0.0.1 (0 clients)\r\n"), std::string::npos);
  const GpsdFix fix = firstGpsdFix("tcp://127.0.0.1:" + std::to_string(port));
  ASSERT_TRUE(fix.found) << fix.failure;
  EXPECT_NEAR(fix.lat, 48.1173, 0.00005);
  EXPECT_NEAR(fix.lon, 11.5167, 0.00005);
  // Standard error is kept from the start, so the notice of gpsd's joining can still be found
  // after the fix was read.
  EXPECT_NE(sender.errors().find(" joined (1 client)"), std::string::npos) << sender.errors();
}

TEST_F(NetworkGpsd, ReadsTheFixFromUdpDatagrams) {
  // Here gpsd is the side that listens, so the number is chosen first and given to both. Datagrams
  // sent before gpsd listens are lost, which --loop makes up for by sending again.
  const int port = freeUdpPort();
  const std::string target = "127.0.0.1:" + std::to_string(port);
  Process sender(
      {EZZ_CLI_PROGRAM, "send", "--port", "udp:" + target, "--loop", "--interval", "500"});
  ASSERT_TRUE(sender.waitForError("COM1 sends UDP datagrams to " + target, 5s)) << sender.errors();
  const GpsdFix fix = firstGpsdFix("udp://" + target);
  ASSERT_TRUE(fix.found) << fix.failure;
  EXPECT_NEAR(fix.lat, 48.1173, 0.00005);
  EXPECT_NEAR(fix.lon, 11.5167, 0.00005);
}

TEST(CliNetwork, MonitorRetriesARefusingServerAndDecodesAgainAfterItCameBack) {
  NmeaDecoder decoder;
  decoder.setText(kGgaLine).decode();
  const std::string description = decoder.description();
  // An empty description would be found anywhere in the output, and the counts below would prove
  // nothing.
  ASSERT_FALSE(description.empty());
  // Only the number is kept: the listening socket is a temporary that ends with this statement, so
  // the monitor's first tries are refused.
  const int port = TestSocket::listenOn(SOCK_STREAM).port();
  Process monitor(
      {EZZ_CLI_PROGRAM, "monitor", "--port", "tcp:127.0.0.1:" + std::to_string(port), "--decode"});
  ASSERT_TRUE(monitor.waitForError("Connection refused); trying again", 5s)) << monitor.errors();
  // wait gives no value while the program runs, so this fails on any exit within 700 ms, even one
  // with status 0.
  EXPECT_FALSE(monitor.wait(700ms)) << "a refusing server is no error";

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // Listening on the same port again lets one of the monitor's next tries succeed; accept has a
    // long limit because it must wait for that try.
    TestSocket server = TestSocket::listenOn(SOCK_STREAM, port);
    ASSERT_TRUE(server.valid());
    TestSocket accepted = server.accept(7s);
    ASSERT_TRUE(accepted.valid()) << monitor.errors();
    accepted.sendAll(kGgaLine);
    // The output of both rounds adds up, so round 1 needs one description and round 2 needs two.
    EXPECT_TRUE(waitForOutput(monitor, description, round, 5s)) << monitor.output();
    accepted.reset();
    // The listener goes too, so that tries between the rounds are refused again.
    server.reset();
    ASSERT_TRUE(monitor.waitForError("lost (closed by the server); trying again", 5s));
  }
  monitor.signal(SIGINT);
  EXPECT_EQ(monitor.wait(2s), 130) << monitor.errors();
}

TEST(CliNetwork, SingleSendReachesAServerThatIsThere) {
  TestSocket server = TestSocket::listenOn(SOCK_STREAM);
  Process sender({EZZ_CLI_PROGRAM, "send", "--port",
                  "tcp:127.0.0.1:" + std::to_string(server.port()), "--text", "$GPTXT,once\n"});
  TestSocket accepted = server.accept(5s);
  ASSERT_TRUE(accepted.valid());
  // The text is sent with its LF turned into CR LF: 11 characters and 2 for the line end make 13.
  EXPECT_EQ(accepted.receiveCount(13, 5s), "$GPTXT,once\r\n");
  EXPECT_EQ(sender.wait(5s), 0) << sender.errors();
}

TEST(CliNetwork, PortsThatCannotBeOpenedExitWithStatusOne) {
  // Held until the test ends, so that the first case finds its port in use.
  TestSocket taken = TestSocket::listenOn(SOCK_STREAM);
  const std::string takenPort = std::to_string(taken.port());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"send", "--port", "tcp-server:" + takenPort}, 1, "Address already in use"},
      {{"monitor", "--port", "tcp:gps.invalid:10110"}, 1, "gps.invalid does not resolve"},
  };
  for (const Case& test : cases) {
    std::vector<std::string> args = test.args;
    args.insert(args.begin(), EZZ_CLI_PROGRAM);
    Process program(args);
    const auto status = program.wait(5s);
    // Must hold before *status is read: without an exit within 5 s there is no value.
    ASSERT_TRUE(status) << test.args[2];
    EXPECT_EQ(*status, test.status) << test.args[2] << ": " << program.errors();
    EXPECT_NE(program.errors().find(test.message), std::string::npos)
        << test.args[2] << ": " << program.errors();
  }
}

}  // namespace
