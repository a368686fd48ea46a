// gpsd, a real GPS client, reads our virtual port and must report the fix of the GGA sample.
#include <gtest/gtest.h>

#include <filesystem>

#include "../link/test_support.h"
#include "gpsd_peer.h"
#include "transmit/pass_sources.h"
#include "transmit/port_output.h"
#include "transmit/sample_sentences.h"
#include "transmit/send_preparation.h"
#include "transmit/send_session.h"

using namespace std::chrono_literals;

namespace {

// The process id keeps the links of runs going on side by side apart.
std::string linkPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("ezz-" + name + "-" + std::to_string(getpid()));
}

class Gpsd : public testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running.
  void SetUp() override {
    if (!gpsdAvailable()) {
      GTEST_SKIP() << "gpsd and gpspipe are needed (Debian packages gpsd, gpsd-clients)";
    }
  }
};

TEST_F(Gpsd, GetsTheFixFromTheSendSessionOnAVirtualPort) {
  const std::string link = linkPath("gpsd-core");
  // Each object is declared before those that are given it, so the session, declared last of them,
  // is destroyed first.
  RecordingTarget target;
  ComPortMap map;
  std::string error;
  ASSERT_TRUE(map.set(1, "pty:" + link, error));
  SerialLink serial(map, target);
  const SerialSettings settings;
  ASSERT_EQ(serial.connect(0, &settings), PortOpenError::None);
  std::array<bool, 20> checked{};
  for (std::size_t i = 0; i < 20; ++i) checked[i] = kSampleSentences[i].checkedAtStart;
  PortOutput output(serial);
  LinkPaceClock clock(serial);
  SendSession session(output, clock, target);
  SendRequest request;
  request.source = std::make_unique<TextSource>(expandLineEnds(buildSampleText(checked)));
  request.passLimit = 0;
  ASSERT_TRUE(session.start(std::move(request)));
  // This blocks the test thread for up to 15 s after gpsd's start, so the session has to be
  // started before it and send without help from this thread.
  const GpsdFix fix = firstGpsdFix(link);
  ASSERT_TRUE(fix.found) << fix.failure;
  // The tolerance is half a unit of the fourth decimal, to which the expected degrees are rounded.
  EXPECT_NEAR(fix.lat, 48.1173, 0.00005);
  EXPECT_NEAR(fix.lon, 11.5167, 0.00005);
  serial.disconnect();
}

TEST_F(Gpsd, GetsTheFixFromTheCommandLineSender) {
  const std::string link = linkPath("gpsd-cli");
  Process sender({EZZ_CLI_PROGRAM, "send", "--port", "pty:" + link, "--loop"});
  // gpsd is started only after this notice, because the link has to exist when it opens the
  // device.
  ASSERT_TRUE(sender.waitForError("virtual port", 5s)) << sender.errors();
  const GpsdFix fix = firstGpsdFix(link);
  ASSERT_TRUE(fix.found) << fix.failure;
  EXPECT_NEAR(fix.lat, 48.1173, 0.00005);
  EXPECT_NEAR(fix.lon, 11.5167, 0.00005);
  sender.signal(SIGINT);
  EXPECT_EQ(sender.wait(2s), 130);  // 128 + SIGINT, as shells expect
  // symlink_status looks at the link itself; following it would also report a dangling link as
  // gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
