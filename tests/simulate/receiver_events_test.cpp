#include "simulate/receiver_events.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

#include "simulate/receiver_model.h"
#include "simulate/scenario_options.h"
#include "simulate/sentence_writer.h"

using namespace std::chrono;

#include "sim_time_at.h"

namespace {

SimTime after(SimTime start, double seconds) {
  return start + duration_cast<nanoseconds>(duration<double>(seconds));
}

// The model with the events and the same receiver without them: the fake clock is the time
// handed to stateAt.
struct EventRun {
  EventRun(const char* settings, const char* startText = "2026-06-01T12:00:00Z")
      : start(at(startText)) {
    Scenario scenario;
    scenario.speed = 10;  // north
    std::string rest = settings;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      const std::string name = rest.substr(0, space);
      rest = space == std::string::npos ? "" : rest.substr(space + 1);
      const std::size_t next = rest.find(' ');
      EXPECT_EQ(applyScenarioOption(scenario, name, rest.substr(0, next)), "") << name;
      rest = next == std::string::npos ? "" : rest.substr(next + 1);
    }
    Scenario plain = scenario;
    plain.events = {};
    quiet = std::make_unique<ReceiverModel>(plain, start, std::vector<RoutePoint>{},
                                            std::vector<AlmanacEntry>{});
    model = std::make_unique<ReceiverModel>(scenario, start, std::vector<RoutePoint>{},
                                            std::vector<AlmanacEntry>{});
  }
  SimTime start;
  std::unique_ptr<ReceiverModel> quiet;
  std::unique_ptr<ReceiverModel> model;
};

double metresBetween(const MotionState& a, const MotionState& b, double* azimuth = nullptr) {
  double distance, azi1, azi2;
  GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude,
                                           distance, azi1, azi2);
  if (azimuth != nullptr) *azimuth = azi1;
  return distance;
}

struct JamCase {
  double at;
  double share;  // of the fade's depth; 1 through the loss
  bool fix;
};

// Jam at 10 s for 20 s: fades over 10-15, no fix 15-35, recovers over 35-40. The fade's depth
// brings the fourth strongest satellite down to 20 dB-Hz as the loss begins: the weaker ones
// drop out as it deepens, the fix holds until 15 s and is back at 35 s.
TEST(ReceiverEvents, JammingFadesDropsAndRestoresTheSatellitesAndTheFix) {
  const EventRun run("jam 10,20");
  const JamCase cases[] = {
      {9.9, 0, true},     {10, 0, true},    {12.5, 0.5, true}, {14.9, 0.98, true},
      {15, 1, false},     {34.9, 1, false}, {35, 1, true},     {37.5, 0.5, true},
      {39.9, 0.02, true}, {40, 0, true},    {100, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at << " s");
    const SimTime when = after(run.start, c.at);
    const ReceiverState quiet = run.quiet->stateAt(when);
    const ReceiverState jammed = run.model->stateAt(when);
    EXPECT_EQ(jammed.fix, c.fix);
    std::vector<int> strengths;
    for (const auto& clear : quiet.sky.inView) strengths.push_back(clear.snr);
    std::sort(strengths.rbegin(), strengths.rend());
    ASSERT_GE(strengths.size(), 4u);
    const double depth = c.fix ? std::min(30, strengths[3] - kTrackingThreshold) : 30;
    const double fade = c.share * depth;
    // Every satellite that stays is weaker by the fade; the ones below 20 dB-Hz are gone.
    std::size_t stays = 0;
    for (const auto& clear : quiet.sky.inView) {
      const auto kept = std::find_if(jammed.sky.inView.begin(), jammed.sky.inView.end(),
                                     [&](const auto& s) { return s.id == clear.id; });
      const int expected = static_cast<int>(std::lround(clear.snr - fade));
      if (expected < kTrackingThreshold) {
        EXPECT_EQ(kept, jammed.sky.inView.end()) << "satellite " << clear.id;
        continue;
      }
      ++stays;
      ASSERT_NE(kept, jammed.sky.inView.end()) << "satellite " << clear.id;
      EXPECT_EQ(kept->snr, expected) << "satellite " << clear.id;
      if (!c.fix) {
        EXPECT_FALSE(kept->used) << "satellite " << clear.id;
      }
    }
    EXPECT_EQ(jammed.sky.inView.size(), stays);
    if (c.fix) {
      EXPECT_EQ(jammed.sky.usedCount(), std::min<int>(static_cast<int>(stays), kMaxUsedPerSystem));
      ASSERT_TRUE(jammed.sky.dops && quiet.sky.dops);
      // Fewer satellites in use, a higher HDOP; a weak one beyond those in use changes nothing.
      EXPECT_GE(jammed.sky.dops->hdop, quiet.sky.dops->hdop - 1e-9);
      if (jammed.sky.usedCount() < quiet.sky.usedCount()) {
        EXPECT_GT(jammed.sky.dops->hdop, quiet.sky.dops->hdop);
      }
    } else {
      EXPECT_FALSE(jammed.sky.dops);
      EXPECT_EQ(jammed.sky.usedCount(), 0);
    }
  }
}

struct SpoofCase {
  const char* settings;
  double at;
  double offset;  // metres from the true position, toward the spoofer's bearing
  bool indicated;
  double driftEast;  // m/s the drift adds to the reported velocity
};

TEST(ReceiverEvents, SpoofingMovesTheReportedPositionAndItsVelocity) {
  const SpoofCase cases[] = {
      {"spoof 10,500,90", 9.9, 0, false, 0},
      {"spoof 10,500,90", 10, 500, true, 0},
      {"spoof 10,500,90", 300, 500, true, 0},
      {"spoof 10,500,90,50", 10, 0, true, 50},
      {"spoof 10,500,90,50", 15, 250, true, 50},
      {"spoof 10,500,90,50", 20, 500, true, 0},
      {"spoof 10,500,90,50", 60, 500, true, 0},
      // A later spoofing takes over from the earlier one.
      {"spoof 10,500,90;30,200,90", 40, 200, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings << " at " << c.at << " s");
    const EventRun run(c.settings);
    const SimTime when = after(run.start, c.at);
    const ReceiverState truth = run.quiet->stateAt(when);
    const ReceiverState reported = run.model->stateAt(when);
    double azimuth = 0;
    EXPECT_NEAR(metresBetween(truth.motion, reported.motion, &azimuth), c.offset, 1e-6);
    if (c.offset > 0) {
      EXPECT_NEAR(azimuth, 90, 0.01);
    }
    EXPECT_EQ(reported.spoofingIndicated, c.indicated);
    EXPECT_TRUE(reported.fix);
    // Speed and course are those of the reported positions: 10 m/s north plus the drift.
    EXPECT_NEAR(reported.motion.speed, std::hypot(10.0, c.driftEast), 1e-9);
    EXPECT_NEAR(reported.motion.course, std::atan2(c.driftEast, 10.0) * 180 / M_PI, 1e-9);
    for (const auto& satellite : reported.sky.inView) {
      EXPECT_EQ(satellite.snr, c.indicated ? kSpoofedCn0 : snrForElevation(satellite.elevation));
    }
  }
}

struct TimeCase {
  const char* settings;
  const char* start;
  double at;
  const char* fields;  // hhmmss.ss as the sentences write it
  const char* date;    // of the reported UTC
  int gpsUtcOffset;
  bool pending;
};

TEST(ReceiverEvents, TimeJumpsAndTheLeapSecondChangeTheReportedUtc) {
  const TimeCase cases[] = {
      {"time-jump 30,-3600", "2026-06-01T12:00:00Z", 29.5, "120029.50", "2026-06-01", 18, false},
      {"time-jump 30,-3600", "2026-06-01T12:00:00Z", 30, "110030.00", "2026-06-01", 18, false},
      {"time-jump 30,-3600", "2026-06-01T12:00:00Z", 100, "110140.00", "2026-06-01", 18, false},
      {"time-jump 5,86400", "2026-06-01T12:00:00Z", 6, "120006.00", "2026-06-02", 18, false},
      {"leap-second yes", "2026-12-31T23:59:58Z", 1.5, "235959.50", "2026-12-31", 18, true},
      {"leap-second yes", "2026-12-31T23:59:58Z", 2, "235960.00", "2026-12-31", 18, false},
      {"leap-second yes", "2026-12-31T23:59:58Z", 2.99, "235960.99", "2026-12-31", 18, false},
      {"leap-second yes", "2026-12-31T23:59:58Z", 3, "000000.00", "2027-01-01", 19, false},
      {"leap-second yes", "2026-12-31T23:59:58Z", 3600, "005957.00", "2027-01-01", 19, false},
      // The next midnight of the run, not the one the run starts at.
      {"leap-second yes", "2027-01-01T00:00:00Z", 10, "000010.00", "2027-01-01", 18, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings << " from " << c.start << " at " << c.at);
    const EventRun run(c.settings, c.start);
    const ReceiverState state = run.model->stateAt(after(run.start, c.at));
    EXPECT_EQ(utcTimeText(state), c.fields);
    EXPECT_EQ(formatIsoTime(state.time).substr(0, 10), c.date);
    EXPECT_EQ(state.gpsUtcOffset, c.gpsUtcOffset);
    EXPECT_EQ(state.leapSecondPending, c.pending);
    // The sky keeps the true time: a receiver's wrong clock moves no satellite.
    EXPECT_EQ(state.sky.inView.front().azimuth,
              run.quiet->stateAt(after(run.start, c.at)).sky.inView.front().azimuth);
  }
}

TEST(ReceiverEvents, EachEventIsToldOnceWhenItBegins) {
  const EventRun run("jam 10,20 spoof 40,500,90,2.5 time-jump 50,-3600 leap-second yes",
                     "2026-12-31T23:59:00Z");
  std::vector<std::string> told;
  for (int second = 0; second <= 70; ++second) {
    const SimTime from = second == 0 ? SimTime::min() : after(run.start, second - 1);
    for (auto& line : run.model->noticesBetween(from, after(run.start, second))) {
      told.push_back(std::to_string(second) + " " + line);
    }
  }
  const std::vector<std::string> expected = {
      "10 jamming starts: signals fade for 5 s, then no fix for 20 s",
      "40 spoofing starts: 500 m toward 090\xB0 at 2.5 m/s",
      "50 time jumps: UTC -3600 s",
      "60 leap second inserted: 23:59:60, GPS-UTC now 19 s",
  };
  EXPECT_EQ(told, expected);
}

// The writer shows the loss as receivers do: GGA quality 0, RMC V, GSA mode 1.
TEST(ReceiverEvents, TheLossOfAJamIsWrittenAsNoFix) {
  const EventRun run("jam 0,10 sentences GGA,RMC,GSA");
  Scenario scenario = run.model->scenario();
  const std::string burst = SentenceWriter(scenario).burst(run.model->stateAt(after(run.start, 7)));
  EXPECT_NE(burst.find("$GPGGA,120007.00,,,,,0,00,"), std::string::npos) << burst;
  EXPECT_NE(burst.find("$GPRMC,120007.00,V,"), std::string::npos) << burst;
  EXPECT_NE(burst.find("$GPGSA,A,1,"), std::string::npos) << burst;
}

}  // namespace
