/*
 * Runs a simulated GNSS receiver through a send session on a fake clock, and checks the epoch
 * schedule and the receiver model by themselves. A scenario and a start time make a model, a
 * ReceiverSource turns that model into bursts at the schedule's epochs, and the session writes
 * them to a recording output. The tests then compare the recorded bytes and write times with the
 * session's result and with what the target was told.
 */
#include "simulate/receiver_source.h"

#include <gtest/gtest.h>

#include "../link/test_support.h"
#include "../transmit/recording_output.h"
#include "transmit/send_session.h"

using namespace std::chrono;

#include "sim_time_at.h"

namespace {

// The simulated receiver through a send session on a fake clock.
struct ReceiverRun {
  // The output takes the clock and the session takes all three members before it, so this order
  // matters: the session is built last and destroyed first, while what it was given still exists.
  FakePaceClock clock;
  RecordingOutput output{clock};
  RecordingTarget target;
  SendSession session{output, clock, target};

  SendResult run(const Scenario& scenario, SimTime start, RunLimits limits) {
    SendRequest request;
    // RunStart pairs the simulated start with the fake clock's reading at this moment, which ties
    // epochs in UTC to deadlines on that clock.
    request.source = std::make_unique<ReceiverSource>(
        std::make_shared<const ReceiverModel>(scenario, start, std::vector<RoutePoint>{},
                                              std::vector<AlmanacEntry>{}),
        RunStart{start, clock.now()}, limits);
    EXPECT_TRUE(session.start(std::move(request)));
    return session.wait();
  }
};

struct AlignCase {
  const char* start;
  double rate;
  const char* firstEpoch;
};

// The first epoch is the first whole multiple of the period at or after the start. At 10 Hz a
// start at .3 s is already on the grid and is kept, while .31 s moves up to .4 s.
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

// The limits are a number of bursts and a number of seconds, and 0 sets no limit. Bursts leave at
// seconds 0 to 3599, so 13:00:00 is no longer part of the run, and the clock ends at 3599 s
// because nothing is waited for after the last burst.
TEST(ReceiverSource, AnHourAtOneHertzIsThirtySixHundredBurstsWithoutDrift) {
  Scenario scenario;
  scenario.sentences = {SentenceKind::ZDA};
  ReceiverRun run;
  const SendResult result = run.run(scenario, at("2026-06-01T12:00:00Z"), {0, 3600});
  EXPECT_EQ(result.end, SendEnd::Finished);
  EXPECT_EQ(result.departures, 3600);
  ASSERT_EQ(run.output.writes.size(), 3600u);
  EXPECT_EQ(run.output.writes.front().bytes.substr(0, 16), "$GPZDA,120000.00");
  EXPECT_EQ(run.output.writes.back().bytes.substr(0, 16), "$GPZDA,125959.00");
  EXPECT_EQ(run.output.writes.back().at, seconds(3599));
  EXPECT_EQ(run.clock.sinceStart(), seconds(3599));
  EXPECT_EQ(run.target.senderEndedCount(), 1);
}

// Epochs already past are skipped instead of being sent in a rush. After the first burst the clock
// stands at 2.6 s, so epoch 2 is next, then epoch 5 at 5.2 s and epoch 7 at 7.8 s. The limit of 4
// counts bursts sent, not epochs passed over.
TEST(ReceiverSource, ALateRunGoesOnWithTheCurrentEpoch) {
  Scenario scenario;
  scenario.sentences = {SentenceKind::ZDA};
  ReceiverRun run;
  run.clock.lateness = milliseconds(2600);  // every write takes more than two and a half epochs
  EXPECT_EQ(run.run(scenario, at("2026-06-01T12:00:00Z"), {4, 0}).departures, 4);
  std::vector<std::string> times;
  for (const auto& write : run.output.writes) times.push_back(write.bytes.substr(7, 9));
  EXPECT_EQ(times, (std::vector<std::string>{"120000.00", "120002.00", "120005.00", "120007.00"}));
}

// A stop shows in the result but is not announced to the target: its count of ended senders stays
// 0, where a run that finishes by itself makes it 1.
TEST(ReceiverSource, AStopEndsTheRunWithoutTheLimit) {
  ReceiverRun run;
  run.clock.stopAtWait(0);
  const SendResult result = run.run(Scenario{}, at("2026-06-01T12:00:00Z"), {});
  EXPECT_EQ(result.end, SendEnd::Stopped);
  EXPECT_EQ(result.departures, 0);
  EXPECT_EQ(run.target.senderEndedCount(), 0);
}

// A burst counts as a departure once its write has succeeded, so a failure at the third write
// leaves two.
TEST(ReceiverSource, AFailedWriteEndsTheRunWithTheNotice) {
  Scenario scenario;
  scenario.sentences = {SentenceKind::ZDA};
  ReceiverRun run;
  run.output.failAt = 3;
  const SendResult result = run.run(scenario, at("2026-06-01T12:00:00Z"), {});
  EXPECT_EQ(result.end, SendEnd::WriteFailed);
  EXPECT_EQ(result.departures, 2);
  EXPECT_EQ(run.target.joined(ReceiveTextKind::Notice),
            "Error : Writing to the port failed (write: boom); sending stopped.\r\n");
}

// With two epochs joined per write, the fifth burst has no partner and must be flushed at the end.
// Departures count the five epochs and not the three writes, while the impairment count covers the
// two full pairs alone.
TEST(ReceiverSource, HeldBurstsOfImpairmentsGoOutWhenTheRunEndsByItself) {
  Scenario scenario;
  scenario.sentences = {SentenceKind::ZDA};
  ReceiverRun run;
  SendRequest request;
  const SimTime start = at("2026-06-01T12:00:00Z");
  request.source = std::make_unique<ReceiverSource>(
      std::make_shared<const ReceiverModel>(scenario, start, std::vector<RoutePoint>{},
                                            std::vector<AlmanacEntry>{}),
      RunStart{start, run.clock.now()}, RunLimits{5, 0});
  request.impair.burstEpochs = 2;
  ASSERT_TRUE(run.session.start(std::move(request)));
  const SendResult result = run.session.wait();
  EXPECT_EQ(result.departures, 5);
  std::vector<std::size_t> lines;
  for (const auto& write : run.output.writes) {
    // A burst here is a single ZDA line, so the line feeds in a write tell how many bursts were
    // joined in it.
    lines.push_back(
        static_cast<std::size_t>(std::count(write.bytes.begin(), write.bytes.end(), '\n')));
  }
  EXPECT_EQ(lines, (std::vector<std::size_t>{2, 2, 1}));  // the fifth one held, then flushed
  ASSERT_TRUE(result.impairCounts.has_value());
  EXPECT_EQ(result.impairCounts->bursts, 2);
}

struct FixCase {
  double coldStart, after, lastingFor;
  std::vector<std::pair<double, bool>> expected;
};

// Times are seconds from the start of the run. In the last case the loss from 10 to 15 lies inside
// the cold start, so the fix still comes at 20.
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

// Halfway through the cold start satellites are already in view, but none may count as used and no
// DOP may be given.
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
  const double metresPerDegree = 111'200;
  double sumSquares = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    const SimTime t = start + milliseconds(100 * i);
    const MotionState a = model.motionAt(t);
    EXPECT_EQ(a.latitude, same.motionAt(t).latitude);
    EXPECT_NE(a.latitude, other.motionAt(t).latitude);
    // Only the north offset is measured, so the sigma of 3 m holds for this axis and not for the
    // horizontal distance.
    const double north = (a.latitude - 48.1173) * metresPerDegree;
    sumSquares += north * north;
  }
  EXPECT_NEAR(std::sqrt(sumSquares / n), 3, 0.3);
}

TEST(ReceiverModel, AGnReceiverSeesThreeSystems) {
  Scenario s;
  s.talker = "GN";
  const ReceiverModel model(s, SimTime{}, {}, {});
  const ReceiverState state = model.stateAt(at("2026-06-01T12:00:00Z"));
  std::array<int, 3> perSystem{};
  for (const auto& view : state.sky.inView) ++perSystem[static_cast<std::size_t>(view.system)];
  for (const int count : perSystem) EXPECT_GE(count, 4);
  EXPECT_GT(state.sky.usedCount(), 12);
}

// The constructor without route and almanac lists takes both from the scenario's paths and reports
// a failure through error(). The route path is cleared so that the second message can only come
// from the almanac.
TEST(ReceiverModel, MissingFilesAreReportedByName) {
  Scenario s;
  s.routePath = "/nonexistent/r.csv";
  EXPECT_NE(ReceiverModel(s, SimTime{}).error().find("/nonexistent/r.csv"), std::string::npos);
  s.routePath.clear();
  s.almanacPath = "/nonexistent/a.alm";
  EXPECT_NE(ReceiverModel(s, SimTime{}).error().find("/nonexistent/a.alm"), std::string::npos);
}

}  // namespace
