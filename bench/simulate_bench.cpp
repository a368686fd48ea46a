// The simulated receiver: model steps per second (goal: 1,000,000 motion steps), whole bursts
// per second, and the live schedule: the burst start's offset from its epoch (median and p99)
// and the CPU it takes, at 1 and 10 Hz. The live runs last EZZ_SCHEDULE_SECONDS (default 60).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "live_run.h"
#include "simulate/receiver_source.h"
#include "transmit/send_session.h"

namespace {

// A fixed start, so that the stepped benchmarks compute the same epochs on each run.
SimTime startTime() {
  SimTime time;
  parseIsoTime("2026-06-01T12:00:00Z", time);
  return time;
}

// The base the benchmarks here build on; fields not set keep the Scenario defaults.
Scenario moving() {
  Scenario scenario;
  scenario.speed = 10;
  scenario.course = 90;
  return scenario;
}

void BM_MotionStep(benchmark::State& state) {
  const ReceiverModel model(moving(), startTime(), {}, {});
  SimTime t = startTime();
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.motionAt(t));
    // Each iteration asks for a new time, so the same input is not measured over and over.
    t += std::chrono::milliseconds(100);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MotionStep);

void BM_FixScheduleStep(benchmark::State& state) {
  Scenario scenario = moving();
  // t grows by 0.1 per iteration, so it takes about 1000 iterations to reach the 100 set here;
  // shorter runs see only the times before it.
  scenario.noFixAfter = 100;
  scenario.noFixFor = 10;
  const ReceiverModel model(scenario, startTime(), {}, {});
  double t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.hasFixAt(t));
    t += 0.1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixScheduleStep);

void BM_WholeBurst(benchmark::State& state) {
  Scenario scenario = moving();
  // Arg 0 measures GP and any other value GN; the label puts the talker beside the result.
  scenario.talker = state.range(0) ? "GN" : "GP";
  const ReceiverModel model(scenario, startTime(), {}, {});
  const SentenceWriter writer(scenario);
  SimTime t = startTime();
  for (auto _ : state) {
    benchmark::DoNotOptimize(writer.burst(model.stateAt(t)));
    t += std::chrono::milliseconds(100);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(scenario.talker);
}
BENCHMARK(BM_WholeBurst)->Arg(0)->Arg(1);

// An epoch of a route with its navigation: the leg's geometry (geodesics, the cross-track
// intercept) and RMB, APB, XTE, BWC, BOD and AAM; WPL and RTE as often as every 10 s.
void BM_NavigatedRouteBurst(benchmark::State& state) {
  Scenario scenario = moving();
  scenario.routePath = "bench.gpx";
  scenario.sentences = {SentenceKind::RMB, SentenceKind::APB, SentenceKind::XTE, SentenceKind::BWC,
                        SentenceKind::BOD, SentenceKind::WPL, SentenceKind::RTE, SentenceKind::AAM};
  // The model and the navigator are both built from these points: three legs with a turn at each
  // inner point.
  std::vector<RoutePoint> route(4);
  route[0] = {48.1000, 11.5000, {}, {}, {}, ""};
  route[1] = {48.1100, 11.5000, {}, {}, {}, ""};
  route[2] = {48.1150, 11.5200, {}, {}, {}, ""};
  route[3] = {48.1050, 11.5250, {}, {}, {}, ""};
  const ReceiverModel model(scenario, startTime(), route, {});
  const SentenceWriter writer(scenario);
  // navigatedState takes the navigator in an optional, hence std::in_place. It is built once,
  // outside the timed loop, and used for all iterations while t moves forward.
  std::optional<RouteNavigator> navigator(std::in_place, waypointsOf(route), scenario);
  SimTime t = startTime();
  for (auto _ : state) {
    benchmark::DoNotOptimize(writer.burst(navigatedState(model, navigator, t)));
    t += std::chrono::milliseconds(100);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavigatedRouteBurst);

void BM_LiveSchedule(benchmark::State& state) {
  // The argument is in tenths of a hertz, because benchmark arguments are integers: 10 means 1 Hz
  // and 100 means 10 Hz.
  const double rate = static_cast<double>(state.range(0)) / 10;
  const char* configured = std::getenv("EZZ_SCHEDULE_SECONDS");
  const double seconds = configured != nullptr ? std::atof(configured) : 60;
  for (auto _ : state) {
    Scenario scenario = moving();
    scenario.rate = rate;
    // The schedule below and the source get the same start, so the deadlines worked out here
    // belong to the epochs the source sends. A second call to runStartOf could give another origin
    // and shift the offsets.
    const RunStart start = runStartOf(scenario);
    const EpochSchedule schedule(start.utc, start.steady, rate);
    StoppablePaceClock clock;
    NullOutput output;
    QuietTarget target;
    SendSession session(output, clock, target);
    SendRequest request;
    request.source = std::make_unique<ReceiverSource>(
        std::make_shared<const ReceiverModel>(scenario, start.utc), start, RunLimits{0, seconds});
    // Read just before the start and right after the wait, so that building the model and sorting
    // the offsets stay out of the figure.
    const double cpuBefore = cpuSeconds();
    session.start(std::move(request));
    session.wait();
    const double cpu = cpuSeconds() - cpuBefore;
    // Writes this slow never skip an epoch: the i-th goes out at the i-th deadline.
    const std::int64_t first = schedule.firstNotBefore(start.steady);
    std::vector<double> offsets;
    // A positive offset is a late start, in microseconds. output.starts is read after
    // session.wait(), when the run is over.
    for (std::size_t i = 0; i < output.starts.size(); ++i) {
      const auto deadline = schedule.deadline(first + static_cast<std::int64_t>(i));
      offsets.push_back(
          std::chrono::duration<double, std::micro>(output.starts[i] - deadline).count());
    }
    std::sort(offsets.begin(), offsets.end());
    state.counters["bursts"] = static_cast<double>(offsets.size());
    // With 600 bursts the median is offsets[300] and p99 is offsets[594]. With 60 bursts, 60 * 99
    // / 100 is 59, so p99 equals the maximum. At least one burst must have gone out.
    state.counters["offset_median_us"] = offsets[offsets.size() / 2];
    state.counters["offset_p99_us"] =
        offsets[std::min(offsets.size() - 1, offsets.size() * 99 / 100)];
    state.counters["offset_max_us"] = offsets.back();
    // Divides by the configured length, not by measured time: 0.6 CPU seconds in a 60 s run give 1
    // percent.
    state.counters["cpu_percent"] = 100 * cpu / seconds;
  }
}
// One iteration already lasts the whole configured time, so the count is fixed at 1 to stop the
// library from repeating it. Wall time is reported because a paced run mostly waits.
BENCHMARK(BM_LiveSchedule)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
