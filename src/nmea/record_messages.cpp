/*
 * Decodes and encodes two sentences built from repeated groups, leaving the fields inside a group
 * to its record type. Decoding runs in a callback given to readWholeText, and encoding appends the
 * groups between the base class's start and finish().
 */
#include "nmea/record_messages.h"

#include <algorithm>

bool XdrMessage::decodeFrom(FieldReader& reader) {
  return readWholeText(reader, [this](FieldReader& whole) {
    readings.clear();
    // Groups start at fields 1, 5, 9 and so on, and the test looks at the second field of the
    // group. An empty field 6 ends the list after one reading, even if field 5 is filled.
    for (int first = 1; !whole.field(first + 1).empty(); first += 4) {
      whole(first, readings.emplace_back());
    }
    return true;
  });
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

bool SfiMessage::decodeFrom(FieldReader& reader) {
  const int lastField = static_cast<std::uint16_t>(reader.dataFieldCount());
  if (const char* refusal = reader.checksumRefusal(lastField + 1, false)) {
    setError(refusal);
    return false;
  }
  return readWholeText(reader, [this, lastField](FieldReader& whole) {
    totalSentences = realOf(whole.field(1));
    sentenceNumber = realOf(whole.field(2));
    for (ScanChannel& channel : channels) channel.clear();
    // Eight data fields give (8 - 2) / 2 = 3 pairs, and sixteen give 7, cut to the 6 that fit. The
    // channels are cleared first, so a shorter sentence leaves no pairs from an earlier one.
    const int pairs = std::min((lastField - 2) / 2, static_cast<int>(channels.size()));
    for (int i = 0; i < pairs; ++i) whole(3 + 2 * i, channels[i]);
    return true;
  });
}

bool SfiMessage::encode(NmeaSentence& sentence) const {
  NmeaMessage::encode(sentence);
  sentence.append(totalSentences);
  sentence.append(sentenceNumber);
  for (const ScanChannel& channel : channels) channel.encode(sentence);
  sentence.finish();
  return true;
}
