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
      end_(schedule_.utcStart() + duration_cast<nanoseconds>(duration<double>(limits.duration))) {}

bool ReceiverSource::startPass(PaceTime start, std::string&) {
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
  departure.bytes = writer_.burst(model_->stateAt(schedule_.epoch(epoch_)));
  return departure;
}
