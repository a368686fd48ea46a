#include "nmea/record_messages.h"

#include <algorithm>

bool XdrMessage::decode(const NmeaSentence& sentence) {
  FieldReader reader(sentence);
  readings.clear();
  for (int first = 1; !reader.field(first + 1).empty(); first += 4) {
    reader(first, readings.emplace_back());
  }
  return true;
}

bool XdrMessage::encode(NmeaSentence& sentence) const {
  NmeaMessage::encode(sentence);
  for (const TransducerReading& reading : readings) reading.encode(sentence);
  sentence.finish();
  return true;
}

void SfiMessage::clear() {
  totalSentences = 0.0;
  sentenceNumber = 0.0;
  for (ScanChannel& channel : channels) channel.clear();
}

bool SfiMessage::decode(const NmeaSentence& sentence) {
  FieldReader reader(sentence);
  const int lastField = static_cast<std::uint16_t>(reader.dataFieldCount());
  if (reader.checksumStateAt(lastField + 1) == NmeaFlag::Yes) {
    setError("Invalid Checksum");
    return false;
  }
  totalSentences = realOf(reader.field(1));
  sentenceNumber = realOf(reader.field(2));
  for (ScanChannel& channel : channels) channel.clear();
  const int pairs = std::min((lastField - 2) / 2, static_cast<int>(channels.size()));
  for (int i = 0; i < pairs; ++i) reader(3 + 2 * i, channels[i]);
  return true;
}

bool SfiMessage::encode(NmeaSentence& sentence) const {
  NmeaMessage::encode(sentence);
  sentence.append(totalSentences);
  sentence.append(sentenceNumber);
  for (const ScanChannel& channel : channels) channel.encode(sentence);
  sentence.finish();
  return true;
}
