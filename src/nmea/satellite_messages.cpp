#include "nmea/satellite_messages.h"

void SatelliteInView::decode(int first, const NmeaSentence& sentence) {
  decode(first, FieldReader(sentence));
}

void SatelliteInView::decode(int first, const FieldReader& reader) {
  id = integerOf(reader.field(first));
  elevation = integerOf(reader.field(first + 1));
  azimuth = integerOf(reader.field(first + 2));
  const std::string_view ratio = reader.field(first + 3);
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
  satellitesInView = 0;
  for (SatelliteInView& satellite : satellites) satellite.clear();
}

bool GsvMessage::decode(const NmeaSentence& sentence) {
  const FieldReader reader(sentence);
  if (reader.checksumStateAt(kChecksumField) == NmeaFlag::Yes) {
    setError("Invalid Checksum");
    return false;
  }
  const std::int32_t messageNumber = integerOf(reader.field(2));
  satellitesInView = integerOf(reader.field(3));
  if (messageNumber < 1 || messageNumber > 3) return true;
  const int firstRecord = 4 * (messageNumber - 1);
  for (int i = 0; i < 4; ++i) satellites[firstRecord + i].decode(4 + 4 * i, reader);
  return true;
}

bool GsvMessage::encode(NmeaSentence& sentence) const {
  NmeaMessage::encode(sentence);
  sentence.finish();
  return true;
}
