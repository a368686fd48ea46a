// Writes AIS messages from their fields by name, through the same table the decoder reads, and
// wraps them in !AIVDM/!AIVDO sentences.
#pragma once

#include <string>
#include <vector>

#include "ais/ais_bits.h"
#include "ais/ais_message.h"

// The bits of message (its type's length; fields it lacks are 0, text padded with "@"). False
// for a type the table does not hold.
bool encodeAisMessage(const AisMessage& message, AisBits& out);

struct AisSentenceOptions {
  bool ownShip = false;  // !AIVDO instead of !AIVDM
  char channel = 'A';
  int messageId = 0;  // 0 to 9, written only when the message takes more than one sentence
};

// The sentences (without line end) that carry bits, at most 60 payload characters each.
std::vector<std::string> aisSentences(const AisBits& bits, const AisSentenceOptions& options);
