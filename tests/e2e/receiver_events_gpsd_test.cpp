// gpsd reads a jammed and a spoofed simulated receiver: the fix it reports goes and comes back
// with the jam, and follows the spoofed position. Event times are small, so runs are short.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <filesystem>

#include "gpsd_peer.h"
#include "simulate/sim_time.h"

using namespace std::chrono_literals;

namespace {

std::string linkPath(const char* name) {
  return std::filesystem::temp_directory_path() /
         ("ezz-" + std::string(name) + "-" + std::to_string(getpid()));
}

bool isFix(const nlohmann::json& report, int mode) {
  return report.value("class", "") == "TPV" && report.value("mode", 0) == mode &&
         report.contains("time");
}

// Seconds into the run of a report, by the UTC it carries.
double runSeconds(const nlohmann::json& report) {
  SimTime start, time;
  parseIsoTime(kRunStart, start);
  parseIsoTime(report["time"].get<std::string>(), time);
  return secondsBetween(start, time);
}

// A jam at 0 s for 0.5 s: the signals fade over 0-5 s, the fix is lost 5-5.5 s (and a little
// before, as the satellites drop out), and comes back during the recovery, by 10.5 s at the
// latest. Five epochs a second let gpsd see the changes soon.
TEST(ReceiverEventsWithGpsd, AJammedRunHasModeOneDuringTheLossAndThreeAfter) {
  if (!gpsdAvailable()) GTEST_SKIP() << "gpsd and gpspipe are needed (Debian gpsd, gpsd-clients)";
  const std::string link = linkPath("jammed");
  Process receiver({EZZ_CLI_PROGRAM, "simulate", "--port", "pty:" + link, "--start-time", kRunStart,
                    "--jam", "0,0.5", "--rate", "5", "--sentences", "GGA,GSA,RMC"});
  ASSERT_TRUE(receiver.waitForError("virtual port", 5s)) << receiver.errors();
  const GpsdReports result = gpsdReportsUntil(link, [](const std::vector<nlohmann::json>& reports) {
    bool lost = false;
    for (const auto& r : reports) {
      lost = lost || r.value("mode", 0) == 1;
      if (lost && isFix(r, 3)) return true;
    }
    return false;
  });
  receiver.signal(SIGINT);
  receiver.wait(3s);
  ASSERT_TRUE(result.done) << result.failure;
  for (const auto& report : result.reports) {
    if (report.value("class", "") != "TPV" || !report.contains("time")) continue;
    const double at = runSeconds(report);
    const int mode = report.value("mode", 0);
    if (at >= 5 && at < 5.5) {
      EXPECT_EQ(mode, 1) << report.dump();
    }
    if (mode == 1) {
      EXPECT_GE(at, 3) << report.dump();
      EXPECT_LT(at, 10.5) << report.dump();
    }
  }
}

// Spoofed from the start, drifting east at 50 m/s up to 500 m: gpsd's fixes are where the
// receiver says it is, not where it stands, and move as fast as the drift.
TEST(ReceiverEventsWithGpsd, ASpoofedRunsTpvFollowsTheReportedPosition) {
  if (!gpsdAvailable()) GTEST_SKIP() << "gpsd and gpspipe are needed (Debian gpsd, gpsd-clients)";
  const std::string link = linkPath("spoofed");
  Process receiver({EZZ_CLI_PROGRAM, "simulate", "--port", "pty:" + link, "--start-time", kRunStart,
                    "--position", "48.1173,11.5167", "--spoof", "0,500,90,50", "--decimals", "6"});
  ASSERT_TRUE(receiver.waitForError("virtual port", 5s)) << receiver.errors();
  const GpsdReports result = gpsdReportsUntil(link, [](const std::vector<nlohmann::json>& reports) {
    return std::count_if(reports.begin(), reports.end(),
                         [](const auto& r) { return isFix(r, 3) && r.contains("speed"); }) >= 2;
  });
  receiver.signal(SIGINT);
  receiver.wait(3s);
  ASSERT_TRUE(result.done) << result.failure;
  int checked = 0;
  for (const auto& report : result.reports) {
    if (!isFix(report, 3) || !report.contains("speed")) continue;
    const double drift = std::min(500.0, 50 * runSeconds(report));
    double lat, lon, distance;
    GeographicLib::Geodesic::WGS84().Direct(48.1173, 11.5167, 90, drift, lat, lon);
    GeographicLib::Geodesic::WGS84().Inverse(lat, lon, report["lat"].get<double>(),
                                             report["lon"].get<double>(), distance);
    EXPECT_LT(distance, 1.0) << report.dump();
    if (drift < 500) {
      EXPECT_NEAR(report["speed"].get<double>(), 50, 0.1) << report.dump();
    }
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
