// The simulated receiver: model steps per second (goal: 1,000,000 motion steps), whole bursts
// per second, and the live schedule: the burst start's offset from its epoch (median and p99)
// and the CPU it takes, at 1 and 10 Hz. The live runs last EZZ_SCHEDULE_SECONDS (default 60).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include "simulate/simulation_run.h"

namespace {

SimTime startTime() {
  SimTime time;
  parseIsoTime("2026-06-01T12:00:00Z", time);
  return time;
}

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
    t += std::chrono::milliseconds(100);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MotionStep);

void BM_FixScheduleStep(benchmark::State& state) {
  Scenario scenario = moving();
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

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_LiveSchedule(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0)) / 10;
  const char* configured = std::getenv("EZZ_SCHEDULE_SECONDS");
  const double seconds = configured != nullptr ? std::atof(configured) : 60;
  for (auto _ : state) {
    Scenario scenario = moving();
    scenario.rate = rate;
    const RunStart start = runStartOf(scenario);
    const ReceiverModel model(scenario, start.utc);
    const EpochSchedule schedule(start.utc, start.steady, rate);
    StoppableClock clock;
    std::vector<double> offsets;
    std::FILE* sink = std::fopen("/dev/null", "wb");
    const double cpuBefore = cpuSeconds();
    runBursts(model, schedule, clock, {0, seconds}, [&](const std::string& bytes, SimTime epoch) {
      const auto deadline =
          start.steady +
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(epoch - start.utc);
      offsets.push_back(std::chrono::duration<double, std::micro>(clock.now() - deadline).count());
      std::fwrite(bytes.data(), 1, bytes.size(), sink);
      std::fflush(sink);
      return true;
    });
    const double cpu = cpuSeconds() - cpuBefore;
    std::fclose(sink);
    std::sort(offsets.begin(), offsets.end());
    state.counters["bursts"] = static_cast<double>(offsets.size());
    state.counters["offset_median_us"] = offsets[offsets.size() / 2];
    state.counters["offset_p99_us"] =
        offsets[std::min(offsets.size() - 1, offsets.size() * 99 / 100)];
    state.counters["offset_max_us"] = offsets.back();
    state.counters["cpu_percent"] = 100 * cpu / seconds;
  }
}
BENCHMARK(BM_LiveSchedule)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
