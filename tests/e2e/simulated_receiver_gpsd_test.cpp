// gpsd reads the simulated receiver that moves, from the command line's virtual port: its
// position, speed, track and mode, and the satellites of its sky, must be the model's.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <filesystem>
#include <set>

#include "gpsd_peer.h"
#include "simulate/receiver_model.h"
#include "simulate/sentence_writer.h"

using namespace std::chrono_literals;

namespace {

std::string linkPath() {
  return std::filesystem::temp_directory_path() / ("ezz-simulate-gpsd-" + std::to_string(getpid()));
}

TEST(SimulatedReceiverWithGpsd, TpvFollowsTheModelAndSkyListsTheGsvSatellites) {
  if (!gpsdAvailable()) GTEST_SKIP() << "gpsd and gpspipe are needed (Debian gpsd, gpsd-clients)";
  const std::string link = linkPath();
  Process receiver({EZZ_CLI_PROGRAM, "simulate", "--port", "pty:" + link, "--position",
                    "48.1173,11.5167", "--speed", "10", "--course", "090", "--start-time",
                    kRunStart});
  ASSERT_TRUE(receiver.waitForError("virtual port", 5s)) << receiver.errors();

  // Two fixes in mode 3 (the first may come before gpsd has seen a whole burst) and a sky.
  const GpsdReports result = gpsdReportsUntil(link, [](const std::vector<nlohmann::json>& reports) {
    int fixes = 0;
    bool sky = false;
    for (const auto& r : reports) {
      fixes += isReport(r, "TPV") && r.value("mode", 0) == 3 && r.contains("speed");
      sky = sky || (isReport(r, "SKY") && r.contains("satellites"));
    }
    return fixes >= 2 && sky;
  });
  receiver.signal(SIGINT);
  EXPECT_EQ(receiver.wait(3s), 128 + SIGINT) << receiver.errors();  // as a shell expects
  ASSERT_TRUE(result.done) << result.failure;

  SimTime start;
  ASSERT_TRUE(parseIsoTime(kRunStart, start));
  Scenario scenario;
  scenario.speed = 10;
  scenario.course = 90;
  const ReceiverModel model(scenario, start, {}, {});
  int checkedFixes = 0;
  for (const auto& report : result.reports) {
    if (isReport(report, "TPV") && report.value("mode", 0) == 3 && report.contains("speed")) {
      SimTime time;
      ASSERT_TRUE(parseIsoTime(report["time"].get<std::string>(), time)) << report.dump();
      const double elapsed = secondsBetween(start, time);
      double lat, lon, distance;
      GeographicLib::Rhumb::WGS84().Direct(48.1173, 11.5167, 90, 10 * elapsed, lat, lon);
      GeographicLib::Geodesic::WGS84().Inverse(lat, lon, report["lat"].get<double>(),
                                               report["lon"].get<double>(), distance);
      EXPECT_LT(distance, 1.0) << report.dump();
      EXPECT_NEAR(report["speed"].get<double>(), 10, 0.05) << report.dump();
      EXPECT_NEAR(report["track"].get<double>(), 90, 0.5) << report.dump();
      ++checkedFixes;
    }
    if (isReport(report, "SKY") && report.contains("satellites")) {
      std::set<int> seen;
      for (const auto& satellite : report["satellites"]) seen.insert(satellite["PRN"].get<int>());
      // gpsd 3.22 gives SKY no time: take the satellites of the burst of the nearest TPV.
      SimTime time = start;
      for (const auto& other : result.reports) {
        if (isReport(other, "TPV") && other.contains("time")) {
          parseIsoTime(other["time"].get<std::string>(), time);
          if (&other > &report) break;
        }
      }
      std::set<int> inGsv;
      for (const auto& view : model.stateAt(time).sky.inView) inGsv.insert(view.id);
      EXPECT_EQ(seen, inGsv) << report.dump();
    }
  }
  EXPECT_GE(checkedFixes, 2);
}

}  // namespace
