// End to end: gpsd, a real GPS client, reads the window's virtual port while the window sends
// the default samples in a loop, and reports the fix of the GGA sample.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "../e2e/process.h"
#include "connected_window.h"
#include "transmit/sentence_selection_dialog_ui.h"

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

struct Fix {
  double lat = 0, lon = 0;
  std::string failure;
};

// gpsd read-only on device, asked through gpspipe for its first position.
Fix gpsdFix(const std::string& device) {
  const std::string port = std::to_string(freeLoopbackPort());
  Process daemon({findProgram("gpsd"), "-N", "-n", "-b", "-S", port, device});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Process pipe({findProgram("gpspipe"), "-w", "-n", "12", "localhost:" + port});
  pipe.wait(std::chrono::seconds(15));
  std::istringstream lines(pipe.output());
  std::string line;
  while (std::getline(lines, line)) {
    const auto report = nlohmann::json::parse(line, nullptr, false);
    if (report.is_object() && report.value("class", "") == "TPV" && report.contains("lat"))
      return {report["lat"].get<double>(), report["lon"].get<double>(), ""};
  }
  return {0, 0, "gpspipe: " + pipe.output() + pipe.errors() + "\ngpsd: " + daemon.errors()};
}

}  // namespace

TEST_F(ConnectedWindowTest, GpsdGetsTheFixFromTheWindow) {
  if (findProgram("gpsd").empty() || findProgram("gpspipe").empty())
    GTEST_SKIP() << "gpsd and gpspipe are needed (Debian packages gpsd, gpsd-clients)";
  farEnd.reset();  // gpsd is the peer now

  choose(window->modeChoice, "Default Sentence Simulation");
  SentenceSelectionDialog* dialog = openSelectionDialog(window);
  ASSERT_NE(dialog, nullptr);
  click(static_cast<wxButton*>(dialog->FindWindow(5031)));
  setTicked(window->loopBox, true);
  click(window->sendButton);
  ASSERT_EQ(window->sendButton->GetLabel(), "Stop");

  // The window keeps running its event loop while gpsd reads.
  std::future<Fix> fix = std::async(std::launch::async, [this] { return gpsdFix(link); });
  ASSERT_TRUE(
      pumpUntil([&] { return fix.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                std::chrono::seconds(30)));
  const Fix result = fix.get();
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_NEAR(result.lat, 48.1173, 0.00005);
  EXPECT_NEAR(result.lon, 11.5167, 0.00005);

  click(window->connectButton);
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
}
