/*
 * Tests the run loop that turns a receiver model into timed bursts, and the schedule and model it
 * relies on. runBursts takes epochs from an EpochSchedule, waits for their deadlines on a
 * BurstClock and hands the bytes of each burst to a callback. A fake clock that jumps ahead lets
 * an hour's run finish without waiting.
 */
#include "simulate/simulation_run.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// A text that does not parse fails the test but does not end it, so the caller still gets a time
// back.
SimTime at(const char* text) {
  SimTime time;
  EXPECT_TRUE(parseIsoTime(text, time));
  return time;
}

// A clock that jumps to each deadline at once; `lateness` is added to every wake-up.
class FakeClock : public BurstClock {
 public:
  steady_clock::time_point now() override { return now_; }
  bool waitUntil(steady_clock::time_point deadline) override {
    // A deadline already past does not turn the clock back. The lateness is added even then, so a
    // run that has fallen behind stays behind.
    if (deadline > now_) now_ = deadline;
    now_ += lateness;
    // True means the wait was not cut short, and the run goes on; this clock has no way to stop.
    return true;
  }
  steady_clock::time_point now_{};
  nanoseconds lateness{0};
};

struct AlignCase {
  const char* start;
  double rate;
  const char* firstEpoch;
};

// Epochs lie on multiples of the period, not at steps from the start. At 4 Hz these are 250 ms
// apart, so a start at .1 s waits for .250; at 0.1 Hz they are 10 s apart, so 12:00:03 waits for
// 12:00:10.
TEST(EpochSchedule, EpochsAlignToWholeUtcSubseconds) {
  const AlignCase cases[] = {
      {"2026-06-01T12:00:00.3Z", 10, "2026-06-01T12:00:00.300Z"},
      {"2026-06-01T12:00:00.31Z", 10, "2026-06-01T12:00:00.400Z"},
      {"2026-06-01T12:00:00.31Z", 1, "2026-06-01T12:00:01Z"},
      {"2026-06-01T12:00:03Z", 0.1, "2026-06-01T12:00:10Z"},
      {"2026-06-01T23:59:59.5Z", 1, "2026-06-02T00:00:00Z"},
      {"2026-06-01T12:00:00.1Z", 4, "2026-06-01T12:00:00.250Z"},
  };
  for (const auto& c : cases) {
    const EpochSchedule schedule(at(c.start), steady_clock::time_point{}, c.rate);
    EXPECT_EQ(formatIsoTime(schedule.epoch(0)), c.firstEpoch) << c.start << " " << c.rate;
    // The deadline is as far from the start on the monotonic clock as the epoch is in UTC.
    EXPECT_EQ(schedule.deadline(0) - steady_clock::time_point{}, schedule.epoch(0) - at(c.start));
  }
}

TEST(EpochSchedule, AnHourAtOneHertzIsThirtySixHundredBurstsWithoutDrift) {
  Scenario scenario;
  scenario.sentences = {SentenceKind::ZDA};
  const SimTime start = at("2026-06-01T12:00:00Z");
  const ReceiverModel model(scenario, start, {}, {});
  FakeClock clock;
  const EpochSchedule schedule(start, clock.now_, 1);
  std::vector<SimTime> epochs;
  std::string last;
  // It starts out false, so the check below shows that the run itself set it on reaching its
  // limit.
  bool ended = false;
  const auto sent = runBursts(
      model, schedule, clock, {0, 3600},
      [&](const std::string& bytes, SimTime epoch) {
        epochs.push_back(epoch);
        last = bytes;
        return true;
      },
      &ended);
  EXPECT_EQ(last.substr(0, 16), "$GPZDA,125959.00");
  EXPECT_TRUE(ended);
  EXPECT_EQ(sent, 3600);
  ASSERT_EQ(epochs.size(), 3600u);
  // Both the simulated time and the clock must span exactly 3599 s; a small error in each period
  // would add up over 3600 bursts.
  EXPECT_EQ(epochs.back() - epochs.front(), seconds(3599));
  EXPECT_EQ(clock.now_ - steady_clock::time_point{}, seconds(3599));
}

// The first wait ends at 2.6 s, when epoch 2 is the latest one due; the next ends at 5.2 s with
// epoch 5, then 7.8 s with epoch 7. Epochs 1, 3, 4 and 6 are dropped and do not use up the limit
// of 4 bursts.
TEST(EpochSchedule, ALateRunGoesOnWithTheCurrentEpochAndCountsBursts) {
  Scenario scenario;
  scenario.sentences = {SentenceKind::ZDA};
  const SimTime start = at("2026-06-01T12:00:00Z");
  const ReceiverModel model(scenario, start, {}, {});
  FakeClock clock;
  clock.lateness = milliseconds(2600);  // every write takes more than two and a half epochs
  const EpochSchedule schedule(start, clock.now_, 1);
  std::vector<std::string> times;
  runBursts(model, schedule, clock, {4, 0}, [&](const std::string& bytes, SimTime) {
    times.push_back(bytes.substr(7, 9));
    return true;
  });
  EXPECT_EQ(times, (std::vector<std::string>{"120000.00", "120002.00", "120005.00", "120007.00"}));
}

TEST(EpochSchedule, AStopEndsTheRunWithoutTheLimit) {
  const SimTime start = at("2026-06-01T12:00:00Z");
  const ReceiverModel model(Scenario{}, start, {}, {});
  StoppableClock clock;
  // The stop is requested before the run begins, so not even the first burst may go out.
  clock.requestStop();
  const EpochSchedule schedule(start, clock.now(), 10);
  // It starts out true, so a run that left it alone would fail the check.
  bool ended = true;
  EXPECT_EQ(
      runBursts(
          model, schedule, clock, {}, [](const std::string&, SimTime) { return true; }, &ended),
      0);
  EXPECT_FALSE(ended);
}

struct FixCase {
  double coldStart, after, lastingFor;
  std::vector<std::pair<double, bool>> expected;
};

// An after of -1 means no loss, and a lastingFor of 0 means the fix does not return. Spans include
// their start but not their end: a loss at 10 for 5 has no fix at 10 or 14.9, but has one at 15.
TEST(ReceiverModel, FixScheduleColdStartLossAndRecovery) {
  const FixCase cases[] = {
      {0, -1, 0, {{0, true}, {1e6, true}}},
      {30, -1, 0, {{0, false}, {29.9, false}, {30, true}}},
      {0, 10, 5, {{9.9, true}, {10, false}, {14.9, false}, {15, true}, {1e6, true}}},
      {0, 10, 0, {{10, false}, {1e6, false}}},
      {20, 10, 5, {{12, false}, {16, false}, {20, true}}},
  };
  for (const auto& c : cases) {
    Scenario s;
    s.coldStart = c.coldStart;
    s.noFixAfter = c.after;
    s.noFixFor = c.lastingFor;
    const ReceiverModel model(s, SimTime{}, {}, {});
    for (const auto& [t, fix] : c.expected) {
      EXPECT_EQ(model.hasFixAt(t), fix)
          << c.coldStart << "/" << c.after << "/" << c.lastingFor << " at " << t;
    }
  }
}

TEST(ReceiverModel, WithoutAFixNoSatelliteIsUsed) {
  Scenario s;
  s.coldStart = 60;
  const ReceiverModel model(s, at("2026-06-01T12:00:00Z"), {}, {});
  const ReceiverState state = model.stateAt(at("2026-06-01T12:00:30Z"));
  EXPECT_FALSE(state.fix);
  EXPECT_FALSE(state.sky.inView.empty());
  EXPECT_EQ(state.sky.usedCount(), 0);
  EXPECT_FALSE(state.sky.dops.has_value());
}

TEST(ReceiverModel, NoiseIsSeededAndHasTheGivenSigma) {
  Scenario s;
  s.noise = 3;
  const SimTime start = at("2026-06-01T12:00:00Z");
  const ReceiverModel model(s, start, {}, {});
  const ReceiverModel same(s, start, {}, {});
  s.seed = 2;
  const ReceiverModel other(s, start, {}, {});
  // Length of one degree of latitude, which turns the offset from the scenario's default latitude
  // into metres.
  const double metresPerDegree = 111'200;
  double sumSquares = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    const SimTime t = start + milliseconds(100 * i);
    const MotionState a = model.motionAt(t);
    // The same seed must give exactly the same latitude at the same time, and another seed a
    // different one.
    EXPECT_EQ(a.latitude, same.motionAt(t).latitude);
    EXPECT_NE(a.latitude, other.motionAt(t).latitude);
    const double north = (a.latitude - 48.1173) * metresPerDegree;
    sumSquares += north * north;
  }
  // The mean is known to be zero offset, so the root mean square of 2000 samples estimates sigma;
  // a tenth of it is allowed as scatter.
  EXPECT_NEAR(std::sqrt(sumSquares / n), 3, 0.3);
}

TEST(ReceiverModel, AGnReceiverSeesThreeSystems) {
  Scenario s;
  s.talker = "GN";
  const ReceiverModel model(s, SimTime{}, {}, {});
  const ReceiverState state = model.stateAt(at("2026-06-01T12:00:00Z"));
  std::array<int, 3> perSystem{};
  // The system's enum value is used as the index, so the array's size relies on values from 0 to
  // 2.
  for (const auto& view : state.sky.inView) ++perSystem[static_cast<std::size_t>(view.system)];
  for (const int count : perSystem) EXPECT_GE(count, 4);
  EXPECT_GT(state.sky.usedCount(), 12);
}

TEST(ReceiverModel, MissingFilesAreReportedByName) {
  Scenario s;
  s.routePath = "/nonexistent/r.csv";
  EXPECT_NE(ReceiverModel(s, SimTime{}).error().find("/nonexistent/r.csv"), std::string::npos);
  // With the route path left in place, the second error could still be about the route.
  s.routePath.clear();
  s.almanacPath = "/nonexistent/a.alm";
  EXPECT_NE(ReceiverModel(s, SimTime{}).error().find("/nonexistent/a.alm"), std::string::npos);
}

}  // namespace
