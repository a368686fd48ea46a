/*
 * Holds the steps the sentence types share and leaves field work to their overrides of decodeFrom,
 * describeTo and encode.
 */
#include "nmea/nmea_message.h"

#include "nmea/field_list.h"
#include "nmea/nmea_sentence.h"

bool NmeaMessage::decode(const NmeaSentence& sentence) {
  FieldReader reader(sentence);
  return decodeFrom(reader);
}

void NmeaMessage::describeWithTailTo(std::string& out) const {
  describeTo(out);
  // describeTo has replaced out, so empty here means no description to qualify.
  if (saysNotValid() && !out.empty()) out += " However, this data is not valid.";
}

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
  // Assigning first drops the previous failure's reason.
  errorText.assign(mnemonic);
  errorText += ", ";
  errorText += reason;
}
