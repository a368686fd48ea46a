#include "simulate/receiver_source.h"

using namespace std::chrono;

RunStart runStartOf(const Scenario& scenario) {
  RunStart start{time_point_cast<nanoseconds>(system_clock::now()), steady_clock::now()};
  if (scenario.startTime) start.utc = *scenario.startTime;
  return start;
}

ReceiverState navigatedState(const ReceiverModel& model, std::optional<RouteNavigator>& navigator,
                             SimTime epoch) {
  ReceiverState state = model.stateAt(epoch);
  if (navigator) {
    // The receiver navigates by what it reports, spoofed or not.
    state.route = navigator->advance(state.fix, state.motion, secondsBetween(model.start(), epoch));
  }
  return state;
}

ReceiverSource::ReceiverSource(std::shared_ptr<const ReceiverModel> model, RunStart start,
                               RunLimits limits)
    : model_(std::move(model)),
      schedule_(start.utc, start.steady, model_->scenario().rate),
      writer_(model_->scenario()),
      limits_(limits),
      end_(schedule_.utcStart() + duration_cast<nanoseconds>(duration<double>(limits.duration))) {
  if (!model_->route().empty())
    navigator_.emplace(waypointsOf(model_->route()), model_->scenario());
}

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
  const SimTime epoch = schedule_.epoch(epoch_);
  ReceiverState state = model_->stateAt(epoch);
  if (navigator_) {
    state.route =
        navigator_->advance(state.fix, state.motion, secondsBetween(model_->start(), epoch));
  }
  Departure departure;
  departure.due = schedule_.deadline(epoch_) - passStart_;
  departure.bytes = writer_.burst(state);
  departure.notices = model_->noticesBetween(lastEpoch_.value_or(SimTime::min()), epoch);
  lastEpoch_ = epoch;
  return departure;
}
