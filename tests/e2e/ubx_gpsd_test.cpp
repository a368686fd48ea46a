// gpsd, with its default options (it probes and configures the device in UBX), reads the
// simulated receiver speaking UBX only: the u-blox driver, 3D fixes on the model's track, and a
// sky whose used satellites are NAV-SAT's.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <filesystem>
#include <set>

#include "gpsd_peer.h"
#include "simulate/receiver_model.h"

using namespace std::chrono_literals;

namespace {

bool isFix(const nlohmann::json& report) {
  return isReport(report, "TPV") && report.value("mode", 0) == 3 && report.contains("lat");
}

// The fixes with a position of their own. While gpsd reconfigures the module (before its MON-VER
// answer, gpsd asks for NAV-SOL instead of NAV-PVT) it may report a newer time with the last
// position, which the model, moving 2.5 m an epoch, never repeats.
std::vector<nlohmann::json> freshFixes(const std::vector<nlohmann::json>& reports) {
  std::vector<nlohmann::json> fixes;
  for (const auto& report : reports) {
    if (!isFix(report)) continue;
    if (!fixes.empty() && fixes.back()["lat"] == report["lat"] &&
        fixes.back()["lon"] == report["lon"])
      continue;
    fixes.push_back(report);
  }
  return fixes;
}

// A SKY of gpsd 3.22 may carry a time from before the leap seconds were known; those are skipped.
bool isTimedSky(const nlohmann::json& report) {
  return isReport(report, "SKY") && report.contains("satellites") && report.contains("time") &&
         report["time"].get<std::string>().starts_with("2026");
}

TEST(UbxReceiverWithGpsd, U_bloxDriverFixesOnTheTrackAndNavSatsUsedSatellites) {
  if (!gpsdAvailable()) GTEST_SKIP() << "gpsd and gpspipe are needed (Debian gpsd, gpsd-clients)";
  const std::string link =
      std::filesystem::temp_directory_path() / ("ezz-ubx-gpsd-" + std::to_string(getpid()));
  Process receiver({EZZ_CLI_PROGRAM, "simulate", "--port", "pty:" + link, "--protocol", "ubx",
                    "--position", "48.1173,11.5167", "--speed", "10", "--course", "090", "--rate",
                    "4", "--start-time", kRunStart});
  ASSERT_TRUE(receiver.waitForError("virtual port", 5s)) << receiver.errors();

  const GpsdReports result = gpsdReportsUntil(
      link,
      [](const std::vector<nlohmann::json>& reports) {
        bool driver = false, sky = false;
        for (const auto& r : reports) {
          driver = driver || (isReport(r, "DEVICE") && r.value("driver", "") == "u-blox");
          sky = sky || isTimedSky(r);
        }
        return driver && freshFixes(reports).size() >= 2 && sky;
      },
      20s, false);
  receiver.signal(SIGINT);
  receiver.wait(3s);
  ASSERT_TRUE(result.done) << result.failure;

  SimTime start;
  ASSERT_TRUE(parseIsoTime(kRunStart, start));
  Scenario scenario;
  scenario.speed = 10;
  scenario.course = 90;
  const ReceiverModel model(scenario, start, {}, {});
  for (const auto& report : freshFixes(result.reports)) {
    SimTime time;
    ASSERT_TRUE(parseIsoTime(report["time"].get<std::string>(), time)) << report.dump();
    double lat, lon, distance;
    GeographicLib::Rhumb::WGS84().Direct(48.1173, 11.5167, 90, 10 * secondsBetween(start, time),
                                         lat, lon);
    GeographicLib::Geodesic::WGS84().Inverse(lat, lon, report["lat"].get<double>(),
                                             report["lon"].get<double>(), distance);
    EXPECT_LT(distance, 1.0) << report.dump();
  }
  for (const auto& report : result.reports) {
    SimTime time;
    if (isTimedSky(report)) {
      ASSERT_TRUE(parseIsoTime(report["time"].get<std::string>(), time)) << report.dump();
      std::set<int> used, expected;
      for (const auto& satellite : report["satellites"]) {
        if (satellite.value("used", false)) used.insert(satellite["PRN"].get<int>());
      }
      for (const SimulatedSatellite& satellite : model.stateAt(time).sky.inView) {
        if (satellite.used) expected.insert(satellite.id);
      }
      EXPECT_EQ(used, expected) << report.dump();
      EXPECT_EQ(report.value("uSat", 0), static_cast<int>(expected.size())) << report.dump();
    }
  }
}

}  // namespace
