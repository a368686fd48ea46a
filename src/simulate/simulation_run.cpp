/*
 * Paces a simulated receiver against a monotonic clock and hands one burst per epoch to a sink.
 * runSimulation builds the clock, schedule and port-writing sink, wraps the sink in the impairment
 * stage if there is one, and lets runBursts loop until a limit is reached or the clock or sink
 * returns false. startSimulation puts that on the link's sender thread. The ended flag separates a
 * limit from a stop, and decides whether held-back bytes are flushed and the owner is told.
 */
#include "simulate/simulation_run.h"

#include <system_error>

#include "link/port_record.h"
#include "transmit/timed_sender.h"

using namespace std::chrono;

namespace {

class LinkClock : public BurstClock {
 public:
  explicit LinkClock(SerialLink& link) : link_(link) {}
  steady_clock::time_point now() override { return steady_clock::now(); }
  bool waitUntil(steady_clock::time_point deadline) override {
    link_.pauseUntil(deadline);
    return !link_.writeStopped();
  }

 private:
  SerialLink& link_;
};

}  // namespace

steady_clock::time_point StoppableClock::now() {
  return steady_clock::now();
}

bool StoppableClock::waitUntil(steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, deadline, [this] { return stopped_; });
  return !stopped_;
}

void StoppableClock::requestStop() {
  {
    // The flag changes under the mutex, so a waiter cannot test it, miss the notification and then
    // sleep on to its deadline.
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

bool StoppableClock::stopped() {
  std::lock_guard lock(mutex_);
  return stopped_;
}

std::int64_t runBursts(const ReceiverModel& model, const EpochSchedule& schedule, BurstClock& clock,
                       RunLimits limits, const BurstSink& sink, bool* ended) {
  const SentenceWriter writer(model.scenario());
  const SimTime end =
      schedule.utcStart() + duration_cast<nanoseconds>(duration<double>(limits.duration));
  std::int64_t sent = 0;
  std::int64_t k = schedule.firstNotBefore(clock.now());
  if (ended != nullptr) *ended = false;
  while (true) {
    // Limits are tested before the wait, so a finished run returns without sitting out another
    // epoch. An epoch exactly at end is not sent.
    if ((limits.count > 0 && sent >= limits.count) ||
        (limits.duration > 0 && schedule.epoch(k) >= end)) {
      if (ended != nullptr) *ended = true;
      return sent;
    }
    if (!clock.waitUntil(schedule.deadline(k))) return sent;
    const SimTime epoch = schedule.epoch(k);
    if (!sink(writer.burst(model.stateAt(epoch)), epoch)) return sent;
    // Only bursts the sink accepted count. If epoch 5 was sent and firstNotBefore now gives 9, k
    // becomes max(6, 8) = 8.
    ++sent;
    // Next epoch, or the current one when a slow write made us miss some.
    k = std::max(k + 1, schedule.firstNotBefore(clock.now()) - 1);
  }
}

// stage and clock are captured by reference and must outlive the returned sink. When the stage
// gives back no bytes, the sink is not called and the burst still counts as sent.
BurstSink impairedSink(ImpairStage& stage, BurstClock& clock, BurstSink sink) {
  return [&stage, &clock, sink = std::move(sink)](const std::string& bytes, SimTime epoch) {
    const ImpairedBytes impaired = stage.apply(bytes);
    if (impaired.delay.count() > 0 && !clock.waitUntil(clock.now() + impaired.delay)) return false;
    return impaired.bytes.empty() || sink(impaired.bytes, epoch);
  };
}

bool flushImpaired(ImpairStage& stage, const BurstSink& sink) {
  const std::string rest = stage.flush();
  return rest.empty() || sink(rest, SimTime{});
}

RunStart runStartOf(const Scenario& scenario) {
  RunStart start{time_point_cast<nanoseconds>(system_clock::now()), steady_clock::now()};
  // Only the UTC side is replaced; the pace still starts from the present steady time.
  if (scenario.startTime) start.utc = *scenario.startTime;
  return start;
}

void runSimulation(SerialLink& link, const SimulationParams& params) {
  LinkClock clock(link);
  const EpochSchedule schedule(params.start.utc, params.start.steady,
                               params.model->scenario().rate);
  PortRecord* port = link.portRecord();
  const StopRequested stop = link.stopCheck();
  bool ended = false;
  const BurstSink write = [&](const std::string& bytes, SimTime) {
    if (params.echo != nullptr)
      params.echo->post(kEchoPanel, bytes, ReceiveTextKind::Echoed, false);
    // Like the timed sender, a failed write does not end the run: Stop or Disconnect does.
    writePort(bytes.data(), static_cast<int>(bytes.size()), *port, stop);
    return true;
  };
  runBursts(*params.model, schedule, clock, params.limits,
            params.impair ? impairedSink(*params.impair, clock, write) : write, &ended);
  if (params.impair) {
    if (ended) flushImpaired(*params.impair, write);
    if (params.owner != nullptr) {
      params.owner->post(kEchoPanel, params.impair->counts().summary() + "\r\n",
                         ReceiveTextKind::Notice, true);
    }
  }
  // The link is asked again because a stop can arrive while the flush is writing.
  if (ended && !link.writeStopped() && params.owner != nullptr) params.owner->senderEnded();
}

bool startSimulation(SerialLink& link, SimulationParams params) {
  // The thread's lambda shares ownership, so the parameters outlive this call; link is only
  // referenced and must outlive the thread.
  auto shared = std::make_shared<SimulationParams>(std::move(params));
  try {
    link.startSenderThread([&link, shared] { runSimulation(link, *shared); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}
