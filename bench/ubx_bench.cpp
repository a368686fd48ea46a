// UBX beside NMEA: decode time per frame (NAV-PVT; NAV-SAT with 30 satellites) and per GGA
// sentence, heap allocations per frame in a reused decoder (goal 0), the frames found in a mixed
// stream, and the simulated receiver's CPU at 10 Hz speaking nmea+ubx. The live run lasts
// EZZ_SCHEDULE_SECONDS (default 20).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "live_run.h"
#include "nmea/nmea_decoder.h"
#include "receive/ubx_receive.h"
#include "simulate/receiver_source.h"
#include "transmit/send_session.h"
#include "ubx/ubx_decoder.h"
#include "ubx/ubx_payload.h"

namespace {

// Raised by the replaced operators below on whichever thread allocates. Benchmarks use the
// difference between two readings, never the total. Relaxed order is enough because the count
// guards no other data.
std::atomic<std::size_t> allocationCount{0};

}  // namespace

namespace {

// malloc(0) may return null, which would look like a failure here, while operator new must return
// a usable pointer even for size 0; so 1 byte is requested instead. A real failure throws, as
// callers of operator new expect.
void* countedAllocation(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

// Replacing the global operators counts allocations made inside the decoders too, not just those
// written in the benchmarks. They must stand at global scope, which is why the unnamed namespace
// is closed before them and reopened after.
void* operator new(std::size_t size) {
  return countedAllocation(size);
}
void* operator new[](std::size_t size) {
  return countedAllocation(size);
}
// Blocks come from malloc in countedAllocation, so each form of delete has to hand them to free. A
// change of allocator must be made in both places.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
// The compiler may call the sized forms instead of the plain ones; free does not need the size.
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

SimTime startTime() {
  SimTime time;
  parseIsoTime("2026-06-01T12:00:00Z", time);
  return time;
}

// findUbxMessage's result is dereferenced at once, so the name must be one it knows. iTOW agrees
// with the date fields: 1 June 2026 is a Monday, 36 hours into the GPS week at noon, and GPS time
// is 18 s ahead of UTC, so 129600 + 18 = 129618 s, in milliseconds.
std::string navPvtFrame() {
  UbxPayloadWriter pvt(*findUbxMessage("NAV-PVT"));
  pvt.set("iTOW", 129618000)
      .set("year", 2026)
      .set("month", 6)
      .set("day", 1)
      .set("hour", 12)
      .set("valid", 7)
      .set("fixType", 3)
      .set("flags", 1)
      .set("numSV", 12)
      .set("lat", 48.1173)
      .set("lon", 11.5167)
      .set("height", 545.4)
      .set("hMSL", 545.4)
      .set("pDOP", 1.2);
  std::string frame;
  pvt.appendFrame(frame);
  return frame;
}

// The block count is given to the writer at construction, and numSvs repeats it in the payload, so
// the two must agree. For 30 satellites, elev runs from 5 to 63 and azim from 0 to 319.
std::string navSatFrame(int satellites) {
  UbxPayloadWriter sat(*findUbxMessage("NAV-SAT"), static_cast<std::size_t>(satellites));
  sat.set("iTOW", 129618000).set("version", 1).set("numSvs", satellites);
  for (int i = 0; i < satellites; ++i) {
    const auto at = static_cast<std::size_t>(i);
    sat.setInBlock(at, "gnssId", i % 3 == 0 ? 0 : 6)
        .setInBlock(at, "svId", 1 + i)
        .setInBlock(at, "cno", 30 + i % 20)
        .setInBlock(at, "elev", 5 + i * 2)
        .setInBlock(at, "azim", i * 11)
        .setInBlock(at, "flags", i % 2 ? 0x1F : 0x14);
  }
  std::string frame;
  sat.appendFrame(frame);
  return frame;
}

// bytes must begin with a whole frame. It is parsed once, outside the loop, so the time covers
// decoding and not the search for the frame.
void decodeFrames(benchmark::State& state, const std::string& bytes) {
  UbxFrame frame;
  readUbxFrame(bytes, frame);
  UbxDecoder decoder;
  decoder.decode(frame);  // its texts grow once
  // Read after the warm-up decode, so that first-time growth is left out. 1000 iterations that
  // raise the count by 2000 are reported as 2 per frame.
  const std::size_t before = allocationCount.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(decoder.decode(frame));
    benchmark::DoNotOptimize(decoder.description().data());
  }
  state.counters["allocsPerFrame"] = static_cast<double>(allocationCount.load() - before) /
                                     static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

void UbxDecodeNavPvt(benchmark::State& state) {
  decodeFrames(state, navPvtFrame());
}
BENCHMARK(UbxDecodeNavPvt);

void UbxDecodeNavSat30(benchmark::State& state) {
  decodeFrames(state, navSatFrame(30));
}
BENCHMARK(UbxDecodeNavSat30);

// The NMEA side's cost per sentence, on the same machine in the same run.
void NmeaDecodeGga(benchmark::State& state) {
  const std::string gga =
      "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,12,0.9,545.4,M,0.0,M,,*59\r\n";
  NmeaDecoder decoder;
  // The same warm-up as in decodeFrames, to make both figures comparable. Allocations in setText
  // count as well, since it is called inside the loop.
  decoder.setText(gga).decode();
  const std::size_t before = allocationCount.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(decoder.setText(gga).decode());
    benchmark::DoNotOptimize(decoder.description().data());
  }
  state.counters["allocsPerSentence"] = static_cast<double>(allocationCount.load() - before) /
                                        static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NmeaDecodeGga);

// Frame finding and decoding in the receive path, one epoch of nmea+ubx at a time.
void ReceiveStageEpoch(benchmark::State& state) {
  Scenario scenario;
  scenario.speed = 10;
  scenario.protocol = WireProtocol::NmeaUbx;
  const ReceiverModel model(scenario, startTime(), {}, {});
  const SentenceWriter nmea(scenario);
  const UbxWriter ubx(scenario, startTime());
  const ReceiverState epoch = model.stateAt(startTime());
  // The epoch's bytes are made once, before the loop, so only the receive stage is timed.
  std::string bytes = nmea.burst(epoch);
  ubx.epoch(scenario.ubxMessages, epoch, bytes);
  // One stage takes all the iterations, so the epochs reach it as one continuous stream.
  UbxReceiveStage stage(nullptr, 0, nullptr);
  std::size_t text = 0;
  for (auto _ : state) {
    // Adding up the sizes gives the callback a result that DoNotOptimize can keep alive.
    stage.feed(bytes, [&](std::string_view part) { text += part.size(); });
  }
  benchmark::DoNotOptimize(text);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(ReceiveStageEpoch);

// Writing one epoch's UBX messages from the model's state.
void UbxEpochWrite(benchmark::State& state) {
  Scenario scenario;
  scenario.speed = 10;
  const ReceiverModel model(scenario, startTime(), {}, {});
  const UbxWriter writer(scenario, startTime());
  SimTime t = startTime();
  for (auto _ : state) {
    // A new string per epoch, so the cost of growing it is part of the measured time.
    std::string out;
    writer.epoch(scenario.ubxMessages, model.stateAt(t), out);
    benchmark::DoNotOptimize(out.data());
    t += std::chrono::milliseconds(100);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UbxEpochWrite);

// arg: 0 nmea, 2 nmea+ubx; at 10 Hz.
void LiveCpuAt10Hz(benchmark::State& state) {
  const char* configured = std::getenv("EZZ_SCHEDULE_SECONDS");
  const double seconds = configured != nullptr ? std::atof(configured) : 20;
  for (auto _ : state) {
    Scenario scenario;
    scenario.speed = 10;
    scenario.rate = 10;
    // The argument is cast straight to WireProtocol, so the values passed to Arg depend on that
    // enum's numbering.
    scenario.protocol = static_cast<WireProtocol>(state.range(0));
    const RunStart start = runStartOf(scenario);
    StoppablePaceClock clock;
    NullOutput output;
    QuietTarget target;
    SendSession session(output, clock, target);
    SendRequest request;
    // The command inbox is passed for both protocols, so the two runs differ only in what they
    // speak.
    request.source = std::make_unique<ReceiverSource>(
        std::make_shared<const ReceiverModel>(scenario, start.utc), start, RunLimits{0, seconds},
        std::make_shared<UbxCommandInbox>());
    const double before = cpuSeconds();
    session.start(std::move(request));
    session.wait();
    // 0.2 CPU seconds in a 20 s run give 1 percent.
    state.counters["cpu_percent"] = 100 * (cpuSeconds() - before) / seconds;
  }
}
// A single iteration fills the configured time; without the fixed count the library could repeat
// the live run.
BENCHMARK(LiveCpuAt10Hz)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
