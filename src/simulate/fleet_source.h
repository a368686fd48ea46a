// A fleet as a source of the send session, for one port or standard output: every receiver's
// burst at its deadline, each line after a tag block "s:ID" so a reader can tell them apart.
#pragma once

#include <cstdint>
#include <memory>

#include "simulate/fleet.h"
#include "simulate/fleet_schedule.h"
#include "simulate/receiver_source.h"
#include "simulate/sentence_writer.h"
#include "transmit/send_source.h"

class FleetSource : public SendSource {
 public:
  // limits.count counts epochs: every receiver's burst.
  FleetSource(std::shared_ptr<Fleet> fleet, RunStart start, RunLimits limits);

  bool startPass(PaceTime start, std::string& error) override;
  std::optional<Departure> next(PaceTime now) override;

 private:
  std::shared_ptr<Fleet> fleet_;
  FleetSchedule schedule_;
  SentenceWriter writer_;
  RunLimits limits_;
  SimTime end_;
  PaceTime passStart_;
  std::int64_t slot_ = 0;
  std::int64_t firstEpoch_ = 0;
  bool started_ = false;
};

// Every line of the burst after the tag block "\s:ID*hh\".
std::string taggedBurst(std::string_view id, std::string_view burst);
