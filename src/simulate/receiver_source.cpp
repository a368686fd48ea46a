#include "simulate/receiver_source.h"

using namespace std::chrono;

RunStart runStartOf(const Scenario& scenario) {
  RunStart start{time_point_cast<nanoseconds>(system_clock::now()), steady_clock::now()};
  if (scenario.startTime) start.utc = *scenario.startTime;
  return start;
}

ReceiverSource::ReceiverSource(std::shared_ptr<const ReceiverModel> model, RunStart start,
                               RunLimits limits)
    : model_(std::move(model)),
      schedule_(start.utc, start.steady, model_->scenario().rate),
      writer_(model_->scenario()),
      limits_(limits),
      end_(schedule_.utcStart() + duration_cast<nanoseconds>(duration<double>(limits.duration))) {
  const Scenario& scenario = model_->scenario();
  if (scenario.aisTargets > 0 || !scenario.aisFile.empty() || scenario.aivdo) {
    // The vessels start around own ship's start position.
    const MotionState own = model_->motionAt(schedule_.utcStart());
    std::vector<AisTarget> targets;
    aisError_ = aisTargetsOf(scenario, own.latitude, own.longitude, targets);
    ais_.emplace(std::move(targets), schedule_.utcStart());
  }
  if (scenario.tagBlocks) tagBlocks_.emplace();
}

bool ReceiverSource::startPass(PaceTime start, std::string& error) {
  if (!aisError_.empty()) {
    error = aisError_;
    return false;
  }
  aisFrom_ = schedule_.utcStart();
  passStart_ = start;
  epoch_ = schedule_.firstNotBefore(start);
  sent_ = 0;
  started_ = false;
  return true;
}

std::optional<Departure> ReceiverSource::next(PaceTime now) {
  if (started_) {
    ++sent_;
    // Next epoch, or the current one when a slow write made us miss some.
    epoch_ = std::max(epoch_ + 1, schedule_.firstNotBefore(now) - 1);
  }
  started_ = true;
  if ((limits_.count > 0 && sent_ >= limits_.count) ||
      (limits_.duration > 0 && schedule_.epoch(epoch_) >= end_)) {
    return std::nullopt;
  }
  Departure departure;
  departure.due = schedule_.deadline(epoch_) - passStart_;
  const SimTime time = schedule_.epoch(epoch_);
  const ReceiverState state = model_->stateAt(time);
  departure.bytes = writer_.burst(state);
  if (ais_) {
    // Up to the next epoch. The first takes what is due from the start; what fell in epochs a
    // slow write skipped is not sent late.
    const nanoseconds period =
        duration_cast<nanoseconds>(duration<double>(1.0 / model_->scenario().rate));
    const SimTime from = time - aisFrom_ > period ? time : aisFrom_;
    departure.bytes += ais_->sentencesBetween(from, time + period,
                                              model_->scenario().aivdo ? &state.motion : nullptr);
    aisFrom_ = time + period;
  }
  if (tagBlocks_) {
    departure.bytes =
        tagBlocks_->stamp(departure.bytes, floor<seconds>(time).time_since_epoch().count());
  }
  return departure;
}
