#include "nmea/field_list.h"

#include "nmea/checksum_verdict.h"

namespace {

bool isSeparator(char c) {
  return c == ',' || c == '*';
}

}  // namespace

FieldReader::FieldReader(std::string_view text, ChecksumRule rule)
    : sentenceText_(text),
      text_(rule == ChecksumRule::AtLastStar ? dataOf(text) : text),
      rule_(rule) {}

std::string_view FieldReader::dataOf(std::string_view text) {
  const std::size_t star = text.rfind('*');
  if (star != std::string_view::npos && star > 0) return text.substr(0, star);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

void FieldReader::buildIndex() const {
  indexFields(text_, index_);
  indexBuilt_ = true;
  const int indexed = index_.indexed;
  // Every field of the index ends before the next start; the last one at the end of the text
  // when no separator was left out of the index.
  index_.starts[indexed] = static_cast<std::uint32_t>(text_.size() + 1);
  cutFields_ = index_.zeroByte || text_.empty() ? 0
               : indexed < kIndexedFields       ? indexed
                                                : indexed - 1;
}

std::string_view FieldReader::scannedField(int n) const {
  if (n < 0) return {};
  if (!indexBuilt_) {
    // The address field as the index would cut it: up to the first separator or zero byte.
    if (n == 0) {
      if (text_.size() <= 1) return {};
      std::size_t end = 1;
      while (end < text_.size() && !isSeparator(text_[end]) && text_[end] != '\0') ++end;
      return text_.substr(1, end - 1);
    }
    buildIndex();
    return field(n);
  }
  std::size_t start = 0;
  if (n < index_.indexed) {
    start = index_.starts[n];
    if (!index_.zeroByte) {
      // Without zero bytes a field ends right before the next field's start, or at the end.
      if (n + 1 < index_.indexed) return text_.substr(start, index_.starts[n + 1] - 1 - start);
      if (index_.indexed < kIndexedFields) return start < text_.size() ? text_.substr(start) : "";
    }
  } else if (index_.indexed < kIndexedFields) {
    return {};  // fewer separators than n
  } else {
    // Beyond the index: count on from the last indexed field.
    int count = kIndexedFields - 1;
    start = index_.starts[count];
    while (count < n && start < text_.size()) {
      if (isSeparator(text_[start])) ++count;
      ++start;
    }
    if (count != n) return {};
  }
  if (start >= text_.size()) return {};
  std::size_t end = start;
  while (end < text_.size() && !isSeparator(text_[end]) && text_[end] != '\0') ++end;
  return text_.substr(start, end - start);
}

NmeaFlag FieldReader::checksumStateAt(int n) const {
  if (!indexBuilt_) buildIndex();
  std::string_view checkField = field(n);
  if (checkField.empty()) return NmeaFlag::Unset;
  // The usual field, two hex digits and then no third ("47\r\n"), reads without hexValue.
  const int high = hexDigitValue(checkField[0]);
  const int low = checkField.size() > 1 ? hexDigitValue(checkField[1]) : -1;
  const std::uint8_t checksum = index_.checksum;
  if (high >= 0 && low >= 0 && (checkField.size() == 2 || hexDigitValue(checkField[2]) < 0)) {
    return high * 16 + low == checksum ? NmeaFlag::No : NmeaFlag::Yes;
  }
  return hexValue(checkField) == checksum ? NmeaFlag::No : NmeaFlag::Yes;
}

void FieldWriter::hex(int, std::uint32_t member) {
  std::string written;
  appendHex(written, member, 4);
  sentence_.append(std::string_view(written));
}
