/*
 * Reads fields straight out of one stored text and builds outgoing sentences by appending to that
 * same text. Each field access scans again from the start, so there is no index to update when the
 * text changes. To build, assign the address, append the fields in order, then call finish last,
 * since anything added later lies outside the checksum.
 */
#include "nmea/nmea_sentence.h"

#include <algorithm>

#include "nmea/nmea_checksum.h"

namespace {

bool isSeparator(char c) {
  return c == ',' || c == '*';
}

}  // namespace

std::string NmeaSentence::fieldAt(int n) const {
  return std::string(fieldView(n));
}

std::string_view NmeaSentence::fieldView(int n) const {
  if (n < 0) return {};
  const std::string& text = sentenceText_;
  std::size_t i = 1;
  int count = 0;
  // In "$HDT,45*", field 1 is found when the comma at index 4 raises count and i moves to 5,
  // giving "45".
  while (count < n && i < text.size()) {
    if (isSeparator(text[i])) ++count;
    ++i;
  }
  // A separator at the very end leaves i at the size, so a trailing empty field reads like an
  // absent one.
  if (count != n || i >= text.size()) return {};
  std::size_t end = i;
  while (end < text.size() && !isSeparator(text[end]) && text[end] != '\0') ++end;
  return std::string_view(text).substr(i, end - i);
}

int NmeaSentence::dataFieldCount() const {
  int count = 0;
  for (std::size_t i = 1; i < sentenceText_.size() && sentenceText_[i] != '*'; ++i) {
    if (sentenceText_[i] == ',') ++count;
  }
  return count;
}

std::uint8_t NmeaSentence::computeChecksum() const {
  const std::string_view text = sentenceText_;
  // On an empty text, end - 1 would wrap and substr(1) would throw.
  if (text.size() < 2) return 0;
  const std::size_t end = std::min(text.find_first_of("*\r\n", 1), text.size());
  return nmeaChecksum(text.substr(1, end - 1));
}

NmeaFlag NmeaSentence::checksumStateAt(int n) const {
  std::string_view field = fieldView(n);
  if (field.empty()) return NmeaFlag::Unset;
  return hexValue(field) == computeChecksum() ? NmeaFlag::No : NmeaFlag::Yes;
}

void NmeaSentence::append(TransducerKind value) {
  append(letterOf(value));
}

void NmeaSentence::append(NmeaTime value) {
  sentenceText_.push_back(',');
  sentenceText_ += formatClock(value);
}

void NmeaSentence::append(LatHemisphere value) {
  append(letterOf(value));
}
void NmeaSentence::append(NmeaFlag value) {
  append(letterOf(value));
}
void NmeaSentence::append(const GeoPosition& value) {
  // Adds four fields, because the value calls back into append for each number and hemisphere.
  value.encode(*this);
}
void NmeaSentence::append(const LatitudeValue& value) {
  value.encode(*this);
}
void NmeaSentence::append(const LongitudeValue& value) {
  value.encode(*this);
}
void NmeaSentence::append(LonHemisphere value) {
  append(letterOf(value));
}
void NmeaSentence::append(RadioMode value) {
  append(letterOf(value));
}

void NmeaSentence::append(std::int32_t value) {
  sentenceText_.push_back(',');
  appendDecimal(sentenceText_, value);
}

void NmeaSentence::append(double value) {
  sentenceText_.push_back(',');
  appendFixed(sentenceText_, value, 3);
}

void NmeaSentence::append(std::string_view text) {
  sentenceText_.push_back(',');
  // Copied unescaped: a comma or star in text would shift the fields after it.
  sentenceText_.append(text);
}

void NmeaSentence::finish() {
  std::uint8_t checksum = computeChecksum();
  sentenceText_.push_back('*');
  appendHex(sentenceText_, checksum, 2);
  sentenceText_ += "\r\n";
}
