// Decodes a stream of AIS sentences: checks each one's checksum and envelope, joins the
// fragments per radio channel and reads each completed message.
#pragma once

#include <string>
#include <string_view>

#include "ais/ais_fragments.h"
#include "ais/ais_message.h"
#include "ais/ais_sentence.h"

class AisDecoder {
 public:
  enum class Outcome {
    NotAis,    // not a VDM or VDO sentence: nothing changed
    Refused,   // see error(); a message in progress on the channel may have been dropped
    Fragment,  // a fragment joined; the message is not complete yet
    Message,   // a message completed; see message()
  };

  // line: one sentence without its line end (and without a tag block).
  Outcome decode(std::string_view line);

  // Of the last AIS sentence.
  const AisSentence& sentence() const { return sentence_; }
  // Of the last Message outcome.
  const AisMessage& message() const { return message_; }
  // Why the last sentence was refused.
  const std::string& error() const { return error_; }

 private:
  AisSentence sentence_;
  AisFragments fragments_;
  AisMessage message_;
  std::string error_;
};
