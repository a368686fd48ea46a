// What the simulated AIS sends, when: each Class A vessel a position report (type 1) every 10 s
// (2 s above 14 kn) and its static and voyage data (type 5) at the start and every 6 min; each
// Class B vessel a position report (type 18) every 30 s and its static data (type 24 A and B) at
// the start and every 6 min; own ship, when asked, its type 1 as !AIVDO each epoch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ais/ais_message.h"
#include "simulate/ais_targets.h"
#include "simulate/motion.h"
#include "simulate/sim_time.h"

class AisTraffic {
 public:
  static constexpr std::uint32_t kOwnShipMmsi = 211999001;

  AisTraffic(std::vector<AisTarget> targets, SimTime start);

  // The sentences, CR LF ended, of the vessels' messages due from from (included) to to (not
  // included); own ship's report first when own is given. Multi-sentence messages take the next
  // message id (0 to 9 in turn); messages alternate between channels A and B.
  std::string sentencesBetween(SimTime from, SimTime to, const MotionState* own);

  const std::vector<AisTarget>& targets() const { return targets_; }

 private:
  void addTargetMessages(std::size_t index, double elapsed, std::string& out);
  // keepChannel: the next message goes out on the same channel (gpsd joins the parts of a
  // type 24 only when they come on one channel).
  void addSentences(const AisMessage& message, bool ownShip, std::string& out,
                    bool keepChannel = false);

  std::vector<AisTarget> targets_;
  SimTime start_;
  int nextMessageId_ = 0;
  bool channelB_ = false;
};
