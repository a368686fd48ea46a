#include "nmea/nmea_message.h"

#include "nmea/nmea_sentence.h"

bool NmeaMessage::encode(NmeaSentence& sentence) const {
  std::string address;
  address.reserve(1 + talker.size() + mnemonic.size());
  address.push_back('$');
  address += talker;
  address += mnemonic;
  sentence.assign(address);
  return true;
}

void NmeaMessage::setError(std::string_view reason) {
  errorText.assign(mnemonic);
  errorText += ", ";
  errorText += reason;
}
