// gpsd as a real client of our ports: started read-only on a device, asked through gpspipe for
// the first position it reports. No test assertions here, so it can run on any thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "process.h"

inline int freeLoopbackPort() {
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

// The start time of the simulated runs that gpsd reads: a summer noon after the last leap second.
inline constexpr const char* kRunStart = "2026-06-01T12:00:00Z";

inline bool isReport(const nlohmann::json& report, const char* kind) {
  return report.value("class", "") == kind;
}

inline bool gpsdAvailable() {
  return !findProgram("gpsd").empty() && !findProgram("gpspipe").empty();
}

struct GpsdFix {
  bool found = false;
  double lat = 0;
  double lon = 0;
  std::string failure;  // what gpsd and gpspipe said, when nothing was found
};

struct GpsdReports {
  bool done = false;
  std::vector<nlohmann::json> reports;  // every report gpspipe printed, in order
  std::string failure;
};

// Every report of gpsd on the device until done(reports so far) is true or the limit is up.
// readOnly: gpsd's -b, so it sends the device nothing; without it gpsd probes and configures.
inline GpsdReports gpsdReportsUntil(
    const std::string& device, const std::function<bool(const std::vector<nlohmann::json>&)>& done,
    std::chrono::seconds limit = std::chrono::seconds(20), bool readOnly = true) {
  using namespace std::chrono_literals;
  const std::string port = std::to_string(freeLoopbackPort());
  Process daemon(
      readOnly ? std::vector<std::string>{findProgram("gpsd"), "-N", "-n", "-b", "-S", port, device}
               : std::vector<std::string>{findProgram("gpsd"), "-N", "-n", "-S", port, device});
  std::this_thread::sleep_for(500ms);
  Process pipe({findProgram("gpspipe"), "-w", "localhost:" + port});
  const auto deadline = std::chrono::steady_clock::now() + limit;
  GpsdReports result;
  std::size_t parsed = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pipe.wait(100ms);
    const std::string& output = pipe.output();
    std::size_t end;
    while ((end = output.find('\n', parsed)) != std::string::npos) {
      auto report = nlohmann::json::parse(output.substr(parsed, end - parsed), nullptr, false);
      parsed = end + 1;
      if (!report.is_object()) continue;
      result.reports.push_back(std::move(report));
      if (done(result.reports)) {
        result.done = true;
        return result;
      }
    }
  }
  result.failure = "gpspipe: " + pipe.output() + pipe.errors() + "\ngpsd: " + daemon.errors();
  return result;
}

inline GpsdFix firstGpsdFix(const std::string& device) {
  const GpsdReports result = gpsdReportsUntil(
      device,
      [](const std::vector<nlohmann::json>& reports) {
        const auto& report = reports.back();
        return report.value("class", "") == "TPV" && report.contains("lat");
      },
      std::chrono::seconds(15));
  if (!result.done) return {false, 0, 0, result.failure};
  const auto& fix = result.reports.back();
  return {true, fix["lat"].get<double>(), fix["lon"].get<double>(), ""};
}
