/*
 * Checks how a simulated fleet places, moves and times its receivers. The early tests ask a Fleet
 * for the state of one receiver at a given time and compare positions by geodesic distance. The
 * later ones follow the same fleet as it is sent: FleetSchedule turns a running slot number into a
 * receiver and a due time, and the bursts then go through a send session or runFleet. Those runs
 * wait on a fake clock, so the expected times are exact and no test takes real time.
 */
#include "simulate/fleet.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <set>

#include "../link/test_support.h"
#include "../transmit/recording_output.h"
#include "nmea/nmea_sentence.h"
#include "simulate/fleet_payload.h"
#include "simulate/fleet_run.h"
#include "simulate/fleet_source.h"
#include "transmit/send_session.h"

using namespace std::chrono;

#include "sim_time_at.h"

namespace {

// The area is a circle of 2 km radius round 48 N, 11 E, and the speeds are in m/s. IDs count up
// from firstId, which lets two fleets cover overlapping ID ranges.
FleetSettings fleetOf(int count, int firstId = 1) {
  FleetSettings settings;
  settings.count = count;
  settings.area = FleetArea{48.0, 11.0, 2};
  settings.speedMin = 10;
  settings.speedMax = 30;
  settings.firstId = firstId;
  return settings;
}

double distanceM(double lat1, double lon1, double lat2, double lon2) {
  double distance = 0;
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, distance);
  return distance;
}

TEST(Fleet, ReceiversStartSpreadOverTheAreaAlikeWhicheverProcessRunsThem) {
  Fleet whole(Scenario{}, fleetOf(50), kRunStart, {}, {});
  // The second process runs ids 21 to 30 of the same fleet.
  Fleet part(Scenario{}, fleetOf(10, 21), kRunStart, {}, {});
  double farthest = 0;
  for (int i = 0; i < whole.size(); ++i) {
    const MotionState m = whole.stateAt(i, kRunStart).motion;
    const double fromCentre = distanceM(48.0, 11.0, m.latitude, m.longitude);
    // Half a metre of slack on the 2 km radius keeps rounding in the placement from failing a
    // receiver at the very edge.
    EXPECT_LE(fromCentre, 2000.5) << whole.id(i);
    farthest = std::max(farthest, fromCentre);
    EXPECT_GE(m.speed, 10 - 1e-4);
    EXPECT_LE(m.speed, 30 + 1e-4);
  }
  EXPECT_GT(farthest, 1000);  // spread, not heaped at the centre
  for (int i = 0; i < part.size(); ++i) {
    // The two fleets differ in index but not in ID: index 0 of the part and index 20 of the whole
    // are both receiver 21. The matching positions below therefore show that a start depends on
    // the ID, not on the index or the size of the fleet.
    EXPECT_EQ(part.id(i), whole.id(i + 20));
    const MotionState a = part.stateAt(i, kRunStart).motion;
    const MotionState b = whole.stateAt(i + 20, kRunStart).motion;
    EXPECT_DOUBLE_EQ(a.latitude, b.latitude);
    EXPECT_DOUBLE_EQ(a.course, b.course);
  }
  const MotionState first = whole.stateAt(0, kRunStart).motion;
  const MotionState second = whole.stateAt(1, kRunStart).motion;
  EXPECT_NE(first.latitude, second.latitude);
}

TEST(Fleet, ReceiversMoveAtTheirSpeedAndTurnBackAtTheEdge) {
  Fleet fleet(Scenario{}, fleetOf(20), kRunStart, {}, {});
  // Each receiver's state one second earlier; it must be replaced at the end of every step, or the
  // distance moved would no longer cover one second.
  std::vector<MotionState> last;
  for (int i = 0; i < fleet.size(); ++i) last.push_back(fleet.stateAt(i, kRunStart).motion);
  int turned = 0;
  // An hour at 1 Hz: 10 to 30 m/s crosses a 2 km area many times.
  for (int second = 1; second <= 3600; ++second) {
    for (int i = 0; i < fleet.size(); ++i) {
      const MotionState now = fleet.stateAt(i, kRunStart + seconds(second)).motion;
      const double moved =
          distanceM(last[i].latitude, last[i].longitude, now.latitude, now.longitude);
      ASSERT_LE(distanceM(48.0, 11.0, now.latitude, now.longitude), 2000.5) << fleet.id(i);
      // With an unchanged course the second was one straight run, so the metres moved equal the
      // speed in m/s. A turn puts a corner in the path, and the straight distance across it is
      // shorter, which leaves only an upper bound to check.
      if (std::abs(now.course - last[i].course) < 1e-6) {
        EXPECT_NEAR(moved, now.speed, 0.05) << fleet.id(i) << " at " << second;
      } else {
        ++turned;
        EXPECT_LE(moved, now.speed + 0.05);
      }
      last[i] = now;
    }
  }
  // The count is over all 20 receivers, so this asks for more than ten turns each on average. Even
  // 10 m/s makes 36 km in an hour, while the longest straight crossing is 4 km.
  EXPECT_GT(turned, 20 * 10);
}

TEST(Fleet, OneReceiverWithoutAFleetStartsAtThePositionWithItsSpeedAndCourse) {
  Scenario scenario;
  scenario.latitude = 48.0;
  scenario.longitude = 11.0;
  scenario.speed = 12;
  scenario.course = 90;
  // Default fleet settings give one receiver that takes its start and motion from the scenario: 12
  // m/s for 10 s is 120 m.
  Fleet single(scenario, FleetSettings{}, kRunStart, {}, {});
  ASSERT_EQ(single.size(), 1);
  const MotionState start = single.stateAt(0, kRunStart).motion;
  EXPECT_NEAR(start.latitude, 48.0, 1e-9);
  EXPECT_NEAR(start.longitude, 11.0, 1e-9);
  const MotionState later = single.stateAt(0, kRunStart + seconds(10)).motion;
  EXPECT_NEAR(later.speed, 12, 1e-4);
  EXPECT_NEAR(later.course, 90, 1e-4);
  EXPECT_NEAR(distanceM(48.0, 11.0, later.latitude, later.longitude), 120, 0.1);
}

TEST(Fleet, OnARouteEveryReceiverFollowsItFromItsOwnPoint) {
  Scenario scenario;
  scenario.speed = 10;
  scenario.routeEnd = RouteEnd::Loop;
  // Both points lie on one meridian, so the longitude has to stay at 11 and the latitude alone
  // tells where on the route a receiver is.
  const std::vector<RoutePoint> route = {{48.0, 11.0, {}, {}, {}, {}},
                                         {48.01, 11.0, {}, {}, {}, {}}};
  Fleet fleet(scenario, fleetOf(5), kRunStart, route, {});
  std::set<double> latitudes;
  for (int i = 0; i < fleet.size(); ++i) {
    const MotionState m = fleet.stateAt(i, kRunStart).motion;
    EXPECT_NEAR(m.longitude, 11.0, 1e-9);
    EXPECT_GE(m.latitude, 48.0 - 1e-9);
    EXPECT_LE(m.latitude, 48.01 + 1e-9);
    // On a route the scenario's speed holds, not one from the fleet's range of 10 to 30.
    EXPECT_DOUBLE_EQ(m.speed, 10);
    latitudes.insert(m.latitude);
  }
  // The set drops duplicates, so two receivers sharing a point would leave fewer than five.
  EXPECT_EQ(latitudes.size(), 5u);
}

TEST(FleetSchedule, ReceiversSpreadEvenlyOverEachEpoch) {
  // At 2 Hz epochs fall on half seconds, so a start at .4 gives .5 as the first. Four receivers
  // share the 500 ms, 125 ms apart: slot 3 is at .875 and slot 4 opens the next epoch at 1.000.
  // The steady deadline keeps the same distance from its own start, 100 ms for slot 0.
  const FleetSchedule schedule(at("2026-06-01T12:00:00.4Z"), steady_clock::time_point{}, 2, 4);
  const char* expected[] = {"12:00:00.500", "12:00:00.625", "12:00:00.750",
                            "12:00:00.875", "12:00:01.000", "12:00:01.125"};
  for (int slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(isoTimeWithMilliseconds(schedule.time(slot)).substr(11, 12), expected[slot]);
    EXPECT_EQ(schedule.receiverOf(slot), slot % 4);
    EXPECT_EQ(schedule.deadline(slot) - steady_clock::time_point{},
              schedule.time(slot) - at("2026-06-01T12:00:00.4Z"));
  }
}

// Three receivers, two epochs, through a send session on a fake clock.
TEST(FleetSource, EveryBurstIsTaggedWithItsReceiverAndCarriesItsOwnTime) {
  FakePaceClock clock;
  RecordingOutput output{clock};
  RecordingTarget target;
  SendSession session{output, clock, target};
  Scenario scenario;
  scenario.sentences = {SentenceKind::GGA, SentenceKind::RMC};
  auto fleet = std::make_shared<Fleet>(scenario, fleetOf(3), kRunStart, std::vector<RoutePoint>{},
                                       std::vector<AlmanacEntry>{});
  SendRequest request;
  request.source =
      std::make_unique<FleetSource>(fleet, RunStart{kRunStart, clock.now()}, RunLimits{2, 0});
  ASSERT_TRUE(session.start(std::move(request)));
  // The writes are complete only once the session has ended, so wait comes before they are read.
  session.wait();
  ASSERT_EQ(output.writes.size(), 6u);
  // Three receivers divide the second into thirds, and the sentences cut the time to two decimals
  // without rounding: 0.666 s becomes .66.
  const char* times[] = {"120000.00", "120000.33", "120000.66",
                         "120001.00", "120001.33", "120001.66"};
  for (std::size_t k = 0; k < 6; ++k) {
    const std::string& bytes = output.writes[k].bytes;
    const std::string tag = "\\s:rx0000" + std::to_string(k % 3 + 1) + "*";
    std::size_t lines = 0;
    // Moves to the character after each newline; the burst ends in one, so the last step reaches
    // its size and ends the loop.
    for (std::size_t start = 0; start < bytes.size(); start = bytes.find('\n', start) + 1) {
      EXPECT_EQ(bytes.compare(start, tag.size(), tag), 0) << bytes;
      ++lines;
    }
    EXPECT_EQ(lines, 2u);
    EXPECT_NE(bytes.find("GPGGA," + std::string(times[k])), std::string::npos) << bytes;
  }
}

class CollectingSink : public FleetSink {
 public:
  // Keeps a copy of each burst in the order of delivery, which the index checks below depend on.
  void take(const FleetBurst& burst) override { bursts.push_back(burst); }
  std::vector<FleetBurst> bursts;
};

TEST(RunFleet, CountsWholeEpochsAndStopsOnTheClock) {
  Fleet fleet(Scenario{}, fleetOf(4), kRunStart, {}, {});
  FakePaceClock clock;
  CollectingSink sink;
  const FleetRunResult result =
      runFleet(fleet, RunStart{kRunStart, clock.now()}, RunLimits{3, 0}, clock, sink);
  EXPECT_EQ(result.epochs, 3);
  ASSERT_EQ(sink.bursts.size(), 12u);
  // With four receivers, burst 5 is the second receiver's in the second epoch, since 5 % 4 is 1.
  EXPECT_EQ(sink.bursts[5].id, "rx00002");
  EXPECT_EQ(sink.bursts[5].lateness, nanoseconds(0));
  EXPECT_EQ(clock.waits.back() - PaceTime{}, milliseconds(2750));  // the last receiver's third

  FakePaceClock stopping;
  stopping.stopAtWait(5);
  CollectingSink cut;
  const FleetRunResult stopped =
      runFleet(fleet, RunStart{kRunStart, stopping.now()}, RunLimits{}, stopping, cut);
  EXPECT_EQ(cut.bursts.size(), 6u);  // the first is due at once, without a wait
  // Six bursts are one epoch of four and half of the next, and only the whole one counts.
  EXPECT_EQ(stopped.epochs, 1);
}

}  // namespace
