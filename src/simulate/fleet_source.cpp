/*
 * Feeds a fleet's bursts to a send session one departure at a time. startPass must come first: it
 * picks the first epoch not yet past, and next then walks the slots from there, checking the
 * limits only at an epoch's first receiver.
 */
#include "simulate/fleet_source.h"

#include "nmea/tag_block_writer.h"

using namespace std::chrono;

std::string taggedBurst(std::string_view id, std::string_view burst) {
  const std::string prefix = tagBlockPrefix("s:" + std::string(id));
  std::string tagged;
  tagged.reserve(burst.size() + 8 * prefix.size());
  while (!burst.empty()) {
    const std::size_t end = burst.find('\n');
    // A last line without a newline is taken whole and gets its tag block too.
    const std::size_t length = end == std::string_view::npos ? burst.size() : end + 1;
    tagged += prefix;
    tagged += burst.substr(0, length);
    burst.remove_prefix(length);
  }
  return tagged;
}

FleetSource::FleetSource(std::shared_ptr<Fleet> fleet, RunStart start, RunLimits limits)
    : fleet_(std::move(fleet)),
      schedule_(start.utc, start.steady, fleet_->scenario().rate, fleet_->size()),
      writer_(fleet_->scenario()),
      limits_(limits),
      end_(start.utc + duration_cast<nanoseconds>(duration<double>(limits.duration))) {}

bool FleetSource::startPass(PaceTime start, std::string&) {
  passStart_ = start;
  slot_ = 0;
  while (schedule_.deadline(slot_) < start) slot_ += fleet_->size();
  firstEpoch_ = schedule_.epochOf(slot_);
  started_ = false;
  return true;
}

std::optional<Departure> FleetSource::next(PaceTime) {
  // The first call of a pass keeps the slot startPass chose; only later calls move on.
  if (started_) ++slot_;
  started_ = true;
  if (schedule_.receiverOf(slot_) == 0) {
    if (limits_.count > 0 && schedule_.epochOf(slot_) - firstEpoch_ >= limits_.count) return {};
    if (limits_.duration > 0 && schedule_.time(slot_) >= end_) return {};
  }
  const int receiver = schedule_.receiverOf(slot_);
  const ReceiverState state = fleet_->stateAt(receiver, schedule_.time(slot_));
  Departure departure;
  // Relative to the start of the pass, and not negative, since startPass skipped the epochs
  // already past.
  departure.due = schedule_.deadline(slot_) - passStart_;
  departure.bytes = taggedBurst(fleet_->id(receiver), writer_.burst(state));
  return departure;
}
