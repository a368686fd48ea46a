/*
 * Walks the schedule slot by slot, waits for each deadline and hands the sink one burst. Slots
 * only rise, which keeps each receiver's times going forward as Fleet::stateAt needs. The limits
 * are checked where an epoch begins, so they end a run on a whole epoch, while a stopped clock can
 * end it in the middle.
 */
#include "simulate/fleet_run.h"

#include "simulate/sentence_writer.h"

using namespace std::chrono;

FleetRunResult runFleet(Fleet& fleet, const RunStart& start, const RunLimits& limits,
                        PaceClock& clock, FleetSink& sink) {
  const FleetSchedule schedule(start.utc, start.steady, fleet.scenario().rate, fleet.size());
  const SentenceWriter writer(fleet.scenario());
  const SimTime end = start.utc + duration_cast<nanoseconds>(duration<double>(limits.duration));
  const std::int64_t receivers = fleet.size();
  std::int64_t slot = 0;
  while (schedule.deadline(slot) < clock.now()) slot += receivers;
  const std::int64_t firstEpoch = schedule.epochOf(slot);
  FleetRunResult result;
  FleetBurst burst;
  for (;; ++slot) {
    const std::int64_t epoch = schedule.epochOf(slot);
    if (slot % receivers == 0) {
      result.epochs = epoch - firstEpoch;
      if (limits.count > 0 && result.epochs >= limits.count) break;
      if (limits.duration > 0 && schedule.time(slot) >= end) break;
    }
    const PaceTime due = schedule.deadline(slot);
    PaceTime now = clock.now();
    if (now < due) {
      if (!clock.waitUntil(due)) break;
      // Read again after the wait, so that lateness measures the wake-up and not the time before
      // it.
      now = clock.now();
    } else if (clock.stopped()) {
      break;
    }
    burst.receiver = schedule.receiverOf(slot);
    burst.id = fleet.id(burst.receiver);
    burst.state = fleet.stateAt(burst.receiver, schedule.time(slot));
    burst.sentences = writer.burst(burst.state);
    burst.lateness = duration_cast<nanoseconds>(now - due);
    sink.take(burst);
    ++result.bursts;
  }
  return result;
}
