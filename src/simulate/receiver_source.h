// The simulated receiver as a source of the send session: one burst per epoch, in one pass that
// ends at a limit (or never).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "simulate/ais_traffic.h"
#include "simulate/epoch_schedule.h"
#include "simulate/receiver_model.h"
#include "simulate/sentence_writer.h"
#include "simulate/ubx_commands.h"
#include "simulate/ubx_writer.h"
#include "transmit/send_source.h"
#include "transmit/tag_block_lines.h"

struct RunLimits {
  std::int64_t count = 0;  // bursts; 0 for no limit
  double duration = 0;     // seconds of simulated time; 0 for no limit
};

// The UTC and monotonic times a run starts at: the given start time or the system clock.
struct RunStart {
  SimTime utc;
  std::chrono::steady_clock::time_point steady;
};
RunStart runStartOf(const Scenario& scenario);

// The state of an epoch, with the route report when there is a navigator; epochs in order.
ReceiverState navigatedState(const ReceiverModel& model, std::optional<RouteNavigator>& navigator,
                             SimTime epoch);

// Each burst is due at its epoch's deadline. When the run starts late or falls behind by more
// than an epoch, it goes on with the current epoch (the model is a function of time, so nothing
// is lost).
class ReceiverSource : public SendSource {
 public:
  // model: built (and checked) before the start. commands, when given, brings what the
  // consumer writes in UBX; the answers go out with the next epoch.
  ReceiverSource(std::shared_ptr<const ReceiverModel> model, RunStart start, RunLimits limits,
                 std::shared_ptr<UbxCommandInbox> commands = nullptr);

  bool startPass(PaceTime start, std::string& error) override;
  std::optional<Departure> next(PaceTime now) override;

  const PortOutputSettings& outputSettings() const { return output_; }

 private:
  // The answers to the commands that have arrived; a changed rate takes effect from epoch_.
  std::string answerCommands(const ReceiverState& state);

  std::shared_ptr<const ReceiverModel> model_;
  EpochSchedule schedule_;
  SentenceWriter writer_;
  RunLimits limits_;
  SimTime end_;
  PaceTime passStart_;
  std::int64_t epoch_ = 0;
  std::int64_t sent_ = 0;
  bool started_ = false;
  std::optional<RouteNavigator> navigator_;  // with a route
  std::optional<SimTime> lastEpoch_;         // the events before it have been told
  UbxWriter ubxWriter_;
  std::shared_ptr<UbxCommandInbox> commands_;
  PortOutputSettings output_;
  // The scenario's AIS vessels, when it has any or sends own ship's !AIVDO.
  std::optional<AisTraffic> ais_;
  std::string aisError_;
  SimTime aisFrom_;  // AIS messages before this time have been sent
  std::optional<TagBlockLines> tagBlocks_;
};
