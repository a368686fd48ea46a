/*
 * Keeps a manufacturer's own sentence whole instead of splitting it into members, looks up the
 * maker by its code, and encodes the stored text again.
 */
#include "nmea/proprietary_message.h"

#include <algorithm>

#include "nmea/field_list.h"
#include "nmea/manufacturer_directory.h"
#include "nmea/nmea_sentence.h"

void ProprietaryMessage::clear() {
  sentenceText.clear();
  manufacturerCode.clear();
  manufacturerName.clear();
}

bool ProprietaryMessage::decodeFrom(FieldReader& reader) {
  sentenceText = reader.sentenceText();
  // The characters after the "P" of the address field.
  const std::string_view address = reader.field(0);
  // For "PXYZA" this takes "XYZ". The min keeps substr from throwing on an empty address.
  manufacturerCode.assign(address.substr(std::min<std::size_t>(1, address.size()), 3));
  manufacturerName.assign(builtInManufacturers().nameOf(manufacturerCode));
  return true;
}

bool ProprietaryMessage::encode(NmeaSentence& sentence) const {
  NmeaMessage::encode(sentence);
  sentence.append(std::string_view(sentenceText));
  sentence.finish();
  return true;
}
