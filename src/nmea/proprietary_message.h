// Proprietary sentences: "$P", a three-letter manufacturer code, then anything the maker likes.
#pragma once

#include <string>

#include "nmea/nmea_message.h"

class ProprietaryMessage : public NmeaMessage {
 public:
  ProprietaryMessage() : NmeaMessage("P") {}

  std::string sentenceText;  // the whole sentence as received
  std::string manufacturerCode;
  std::string manufacturerName;  // empty for a code the directory does not hold

  void clear() override;
  // Accepts any sentence; no checksum test.
  bool decodeFrom(FieldReader& reader) override;
  // "$" + talker + "P", then the whole stored sentence as one field, then the checksum.
  bool encode(NmeaSentence& sentence) const override;
};
