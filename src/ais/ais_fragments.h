// Joins the fragments of multi-sentence AIS messages, one message in progress per radio
// channel: fragments in order are joined; one out of order, or from another message, drops
// the message in progress, and a fragment 1 always starts a new one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ais/ais_bits.h"
#include "ais/ais_sentence.h"

enum class AisFragmentResult {
  Complete,    // the message's bits are whole
  Pending,     // joined; more fragments to come
  OutOfOrder,  // not the next fragment of a message in progress: dropped with it
  BadPayload,  // a character outside the armoring: dropped with the message in progress
};

class AisFragments {
 public:
  AisFragmentResult offer(const AisSentence& sentence);
  // The message completed by the last offer that returned Complete.
  const AisBits& completed() const { return completed_; }

 private:
  struct InProgress {
    int fragments = 0;
    int next = 0;  // 0: none in progress
    std::string messageId;
    AisBits bits;
  };
  std::array<InProgress, 2> channels_;
  AisBits completed_;
};
