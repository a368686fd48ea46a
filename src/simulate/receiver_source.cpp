#include "simulate/receiver_source.h"

#include <cmath>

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
                               RunLimits limits, std::shared_ptr<UbxCommandInbox> commands)
    : model_(std::move(model)),
      schedule_(start.utc, start.steady, model_->scenario().rate),
      writer_(model_->scenario()),
      limits_(limits),
      end_(schedule_.utcStart() + duration_cast<nanoseconds>(duration<double>(limits.duration))),
      ubxWriter_(model_->scenario(), model_->start()),
      commands_(std::move(commands)),
      output_(portOutputSettingsOf(model_->scenario())) {
  const Scenario& scenario = model_->scenario();
  if (!model_->route().empty()) navigator_.emplace(waypointsOf(model_->route()), scenario);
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
  const SimTime epoch = schedule_.epoch(epoch_);
  const ReceiverState state = navigatedState(*model_, navigator_, epoch);
  // Answers to UBX commands lead the epoch, outside the tag-blocked text.
  const std::string answers = answerCommands(state);
  Departure departure;
  departure.due = schedule_.deadline(epoch_) - passStart_;
  if (output_.nmeaOut) {
    for (const SentenceKind kind : output_.sentences) {
      departure.bytes += writer_.sentences(kind, state);
    }
  }
  if (ais_) {
    // Up to the next epoch. The first takes what is due from the start; what fell in epochs a
    // slow write skipped is not sent late.
    const nanoseconds period =
        duration_cast<nanoseconds>(duration<double>(1.0 / schedule_.rate()));
    const SimTime from = epoch - aisFrom_ > period ? epoch : aisFrom_;
    departure.bytes += ais_->sentencesBetween(from, epoch + period,
                                              model_->scenario().aivdo ? &state.motion : nullptr);
    aisFrom_ = epoch + period;
  }
  if (tagBlocks_) {
    departure.bytes =
        tagBlocks_->stamp(departure.bytes, floor<seconds>(state.time).time_since_epoch().count());
  }
  departure.bytes.insert(0, answers);
  if (output_.ubxOut) ubxWriter_.epoch(output_.ubxMessages, state, departure.bytes);
  departure.notices = model_->noticesBetween(lastEpoch_.value_or(SimTime::min()), epoch);
  lastEpoch_ = epoch;
  return departure;
}

std::string ReceiverSource::answerCommands(const ReceiverState& state) {
  std::string answers;
  if (!commands_) return answers;
  for (const std::string& bytes : commands_->take()) {
    UbxFrame command;
    if (readUbxFrame(bytes, command)) {
      answerUbxCommand(command, output_, ubxWriter_, state, answers);
    }
  }
  if (std::abs(output_.rate - schedule_.rate()) > 1e-9) {
    // The new rate counts from this epoch, which keeps its time and deadline.
    schedule_ = EpochSchedule(schedule_.epoch(epoch_), schedule_.deadline(epoch_), output_.rate);
    epoch_ = 0;
  }
  return answers;
}
