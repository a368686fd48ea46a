// Decodes one UBX frame: its message, the verdicts on checksum and length, and an English
// description. A decoder reused frame after frame allocates nothing once its texts have grown.
#pragma once

#include <string>

#include "ubx/ubx_catalogue.h"
#include "ubx/ubx_frame.h"
#include "ubx/ubx_message_view.h"

class UbxDecoder {
 public:
  // False for a wrong checksum or a length the message cannot have (error() says which).
  // Messages outside the catalogue decode with a description of their name and length.
  bool decode(const UbxFrame& frame);

  // Of the last frame: its catalogue entry (null outside it) and payload.
  const UbxMessageInfo* info() const { return message_.info; }
  const UbxMessageView& message() const { return message_; }
  // An empty payload (or CFG-PRT's port, CFG-MSG's message) asking for the message.
  bool isPoll() const { return poll_; }
  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  const std::string& error() const { return error_; }

 private:
  bool lengthFits(std::size_t length) const;

  UbxMessageView message_;
  bool poll_ = false;
  std::string name_;
  std::string description_;
  std::string error_;
};

// True when payload is a poll of info's message: empty, or the short forms of CFG-PRT (port)
// and CFG-MSG (class and id).
bool isUbxPoll(const UbxMessageInfo& info, std::size_t payloadLength);
