/*
 * Reads satellite records out of a sentence and turns the decoded messages into listings and
 * descriptions. Decoding a GSV sentence picks four of the twelve records by message number, so a
 * full set builds up over several calls on the same object. The place of the signal ID, found
 * while decoding, later steers list() and describeWithTailTo().
 */
#include "nmea/satellite_messages.h"

#include "nmea/modern_descriptions.h"
#include "nmea/named_fields.h"

void SatelliteInView::decode(int first, const NmeaSentence& sentence) {
  decode(first, FieldReader(sentence));
}

void SatelliteInView::decode(int first, const FieldReader& reader) {
  id = integerOf(reader.field(first));
  elevation = integerOf(reader.field(first + 1));
  azimuth = integerOf(reader.field(first + 2));
  const std::string_view ratio = reader.field(first + 3);
  // An empty ratio becomes -1 so that it differs from a reported 0; encode() turns -1 back into an
  // empty field.
  signalToNoise = ratio.empty() ? -1 : integerOf(ratio);
}

void SatelliteInView::encode(NmeaSentence& sentence) const {
  sentence.append(id);
  sentence.append(elevation);
  sentence.append(azimuth);
  if (signalToNoise == -1) {
    sentence.append(std::string_view());
  } else {
    sentence.append(signalToNoise);
  }
}

void GsvMessage::clear() {
  totalMessages = 0;
  messageNumber = 0;
  satellitesInView = 0;
  for (SatelliteInView& satellite : satellites) satellite.clear();
  signalField = 0;
  signalId = 0;
}

bool GsvMessage::decodeFrom(FieldReader& reader) {
  if (const char* refusal = reader.checksumRefusal(kChecksumField, false)) {
    setError(refusal);
    return false;
  }
  totalMessages = integerOf(reader.field(1));
  messageNumber = integerOf(reader.field(2));
  satellitesInView = integerOf(reader.field(3));
  signalField = reader.readsTail() ? signalFieldOf(reader.dataFieldCount()) : 0;
  // Without a tail signalId keeps its earlier value, so code that uses it tests signalField first.
  if (signalField > 0) signalId = integerOf(reader.field(signalField));
  if (messageNumber < 1 || messageNumber > 3) return true;
  // Message 2 fills records 4 to 7.
  const int firstRecord = 4 * (messageNumber - 1);
  for (int i = 0; i < 4; ++i) {
    const int first = 4 + 4 * i;
    // The signal ID is no satellite.
    if (signalField > 0 && first >= signalField) {
      // With a tail and 8 data fields the signal ID is field 8. The record at field 4 is decoded,
      // and those at 8, 12 and 16 are cleared.
      satellites[firstRecord + i].clear();
    } else {
      satellites[firstRecord + i].decode(first, reader);
    }
  }
  return true;
}

// The reader must hold the sentence decoded last, because signalField is a position within that
// sentence.
void GsvMessage::list(const FieldReader& reader, std::vector<NamedField>& out) const {
  if (signalField == 0) return;
  NamedField& field = out.emplace_back();
  field.name = "signalId";
  field.kind = NamedField::Kind::Integer;
  field.text = reader.field(signalField);
  field.number = signalId;
  field.present = !field.text.empty();
}

void GsvMessage::describeWithTailTo(std::string& out) const {
  describeSatellitesInView(*this, signalField > 0 ? signalId : 0, out);
}

void GsaMessage::describeWithTailTo(std::string& out) const {
  describeSatellitesUsed(*this, systemId, out);
}

bool GsvMessage::encode(NmeaSentence& sentence) const {
  NmeaMessage::encode(sentence);
  sentence.finish();
  return true;
}
