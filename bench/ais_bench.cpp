// AIS: ns per sentence decoded (a type 1, and a type 5 in two fragments), and the simulator's
// CPU with 200 vessels: fast-forwarded (CPU per simulated second) and live at 1 Hz for
// EZZ_AIS_SECONDS (default 30) beside the GPS bursts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ais/ais_decoder.h"
#include "live_run.h"
#include "simulate/ais_traffic.h"
#include "simulate/receiver_source.h"
#include "transmit/send_session.h"

namespace {

constexpr std::string_view kClassA = "!AIVDM,1,1,,B,15RTgt0tiso;90TKcjM8h6g208CQ,0*45";
constexpr std::string_view kStatic1 =
    "!AIVDM,2,1,9,B,55R3Vn82=ILTQ3KKS>1<D60Dq@E918U<F222221J1`?164vc03S1CCAD,0*2A";
constexpr std::string_view kStatic2 = "!AIVDM,2,2,9,B,`88888888888880,2*76";

void BM_DecodeClassAPosition(benchmark::State& state) {
  AisDecoder decoder;
  for (auto _ : state) benchmark::DoNotOptimize(decoder.decode(kClassA));
  state.SetItemsProcessed(state.iterations());
  state.counters["ns_per_sentence"] = benchmark::Counter(
      static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DecodeClassAPosition);

void BM_DecodeStaticInTwoFragments(benchmark::State& state) {
  AisDecoder decoder;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decoder.decode(kStatic1));
    benchmark::DoNotOptimize(decoder.decode(kStatic2));
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["ns_per_sentence"] = benchmark::Counter(
      static_cast<double>(state.iterations() * 2),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DecodeStaticInTwoFragments);

SimTime startTime() {
  SimTime time;
  parseIsoTime("2026-06-01T12:00:00Z", time);
  return time;
}

// One simulated second of 200 vessels' traffic per iteration, over 6 min and again.
void BM_TrafficOf200VesselsPerSimulatedSecond(benchmark::State& state) {
  AisTraffic traffic(makeAisTargets(200, 5, 53.5, 8.1, 1), startTime());
  std::int64_t second = 0;
  std::size_t bytes = 0;
  const double cpuBefore = cpuSeconds();
  for (auto _ : state) {
    const SimTime from = startTime() + std::chrono::seconds(second % 720);
    bytes += traffic.sentencesBetween(from, from + std::chrono::seconds(1), nullptr).size();
    ++second;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // CPU time per simulated second, as a share of one core running in real time.
  state.counters["cpu_percent"] =
      100 * (cpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrafficOf200VesselsPerSimulatedSecond);

// The simulator as it runs: GPS bursts at 1 Hz with 200 vessels, live.
void BM_LiveSimulatorWith200Vessels(benchmark::State& state) {
  const char* configured = std::getenv("EZZ_AIS_SECONDS");
  const double seconds = configured != nullptr ? std::atof(configured) : 30;
  for (auto _ : state) {
    Scenario scenario;
    scenario.speed = 5;
    scenario.aisTargets = static_cast<int>(state.range(0));
    const RunStart start = runStartOf(scenario);
    StoppablePaceClock clock;
    NullOutput output;
    QuietTarget target;
    SendSession session(output, clock, target);
    SendRequest request;
    request.source = std::make_unique<ReceiverSource>(
        std::make_shared<const ReceiverModel>(scenario, start.utc), start, RunLimits{0, seconds});
    const double cpuBefore = cpuSeconds();
    session.start(std::move(request));
    session.wait();
    state.counters["cpu_percent"] = 100 * (cpuSeconds() - cpuBefore) / seconds;
    state.counters["bytes_per_second"] = static_cast<double>(output.written) / seconds;
  }
}
BENCHMARK(BM_LiveSimulatorWith200Vessels)
    ->Arg(0)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
