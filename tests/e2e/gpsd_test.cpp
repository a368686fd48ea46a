// gpsd, a real GPS client, reads our virtual port and must report the fix of the GGA sample.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "../serial/test_support.h"
#include "process.h"
#include "transmit/sample_sentences.h"
#include "transmit/send_preparation.h"
#include "transmit/timed_sender.h"

using namespace std::chrono_literals;

namespace {

int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

std::string linkPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("ezz-" + name + "-" + std::to_string(getpid()));
}

// Starts gpsd read-only on device and returns the first position it reports, if any.
std::optional<std::pair<double, double>> gpsdFix(const std::string& device) {
  const std::string gpsd = findProgram("gpsd");
  const std::string gpspipe = findProgram("gpspipe");
  const std::string port = std::to_string(freeLoopbackPort());
  Process daemon({gpsd, "-N", "-n", "-b", "-S", port, device});
  std::this_thread::sleep_for(500ms);
  Process pipe({gpspipe, "-w", "localhost:" + port});
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  std::size_t parsed = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pipe.wait(100ms);
    const std::string& output = pipe.output();
    std::size_t end;
    while ((end = output.find('\n', parsed)) != std::string::npos) {
      const auto report =
          nlohmann::json::parse(output.substr(parsed, end - parsed), nullptr, false);
      parsed = end + 1;
      if (report.is_object() && report.value("class", "") == "TPV" && report.contains("lat")) {
        return std::make_pair(report["lat"].get<double>(), report["lon"].get<double>());
      }
    }
  }
  ADD_FAILURE() << "gpspipe: " << pipe.output() << pipe.errors() << "\ngpsd: " << daemon.errors();
  return std::nullopt;
}

class Gpsd : public testing::Test {
 protected:
  void SetUp() override {
    if (findProgram("gpsd").empty() || findProgram("gpspipe").empty()) {
      GTEST_SKIP() << "gpsd and gpspipe are needed (Debian packages gpsd, gpsd-clients)";
    }
  }
};

TEST_F(Gpsd, GetsTheFixFromTheTimedSenderOnAVirtualPort) {
  const std::string link = linkPath("gpsd-core");
  RecordingTarget target;
  ComPortMap map;
  std::string error;
  ASSERT_TRUE(map.set(1, "pty:" + link, error));
  SerialLink serial(map, target);
  const SerialSettings settings;
  ASSERT_EQ(serial.connect(0, &settings), 0);
  std::array<bool, 20> checked{};
  for (std::size_t i = 0; i < 20; ++i) checked[i] = kSampleSentences[i].checkedAtStart;
  SenderParams params;
  params.window = &target;
  params.port = serial.portRecord();
  params.text = expandLineEnds(buildSampleText(checked));
  params.intervalMs = 1000;
  ASSERT_TRUE(startSender(serial, std::move(params)));
  const auto fix = gpsdFix(link);
  ASSERT_TRUE(fix);
  EXPECT_NEAR(fix->first, 48.1173, 0.00005);
  EXPECT_NEAR(fix->second, 11.5167, 0.00005);
  serial.disconnect();
}

TEST_F(Gpsd, GetsTheFixFromTheCommandLineSender) {
  const std::string link = linkPath("gpsd-cli");
  Process sender({EZZ_CLI_PROGRAM, "send", "--port", "pty:" + link, "--loop"});
  ASSERT_TRUE(sender.waitForError("virtual port", 5s)) << sender.errors();
  const auto fix = gpsdFix(link);
  ASSERT_TRUE(fix);
  EXPECT_NEAR(fix->first, 48.1173, 0.00005);
  EXPECT_NEAR(fix->second, 11.5167, 0.00005);
  sender.signal(SIGINT);
  EXPECT_EQ(sender.wait(2s), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
