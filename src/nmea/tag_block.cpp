/*
 * Splits a tag block from the front of a line, judges its checksum and puts its parameters into
 * words. readTagBlock() takes the extent from tagBlockLength(), cuts off the checksum and splits
 * the rest at commas. describeTagBlock() works from that result, whose views need the line to be
 * still alive.
 */
#include "nmea/tag_block.h"

#include <cstdio>
#include <ctime>

#include "nmea/nmea_checksum.h"

namespace {

// Unix seconds as UTC; a value too long for seconds is shown as it stands.
std::string timeText(std::string_view value) {
  // The digit test and the limit of ten keep std::stoll from throwing. The largest value,
  // 9999999999, falls in the year 2286, so the text fits the buffer.
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != value.npos)
    return std::string(value);
  const std::time_t seconds = static_cast<std::time_t>(std::stoll(std::string(value)));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

std::size_t tagBlockLength(std::string_view line) {
  if (line.size() < 2 || line[0] != '\\') return 0;
  // The search starts at 1 to skip the opening backslash; a block that is not closed counts as
  // none.
  const std::size_t close = line.find('\\', 1);
  return close == std::string_view::npos ? 0 : close + 1;
}

std::size_t readTagBlock(std::string_view line, TagBlock& out) {
  // When the line has no block, just the items are reset; parameters and checksum keep their old
  // values, so check the returned length first.
  out.items.clear();
  const std::size_t length = tagBlockLength(line);
  if (length == 0) return 0;
  const std::size_t close = length - 1;
  std::string_view inside = line.substr(1, close - 1);
  // The last star starts the checksum, so an earlier one belongs to the parameters. Without a
  // star, substr() up to npos takes the whole inside.
  const std::size_t star = inside.rfind('*');
  out.parameters = inside.substr(0, star);
  if (star == std::string_view::npos) {
    out.checksum = ChecksumVerdict::Missing;
  } else {
    const std::string_view digits = inside.substr(star + 1);
    // Both digits are tested before use, as a negative digit value would spoil the sum. For "5C"
    // the sum is 5 * 16 + 12 = 92.
    const bool twoDigits =
        digits.size() == 2 && hexDigitValue(digits[0]) >= 0 && hexDigitValue(digits[1]) >= 0;
    out.checksum = twoDigits && nmeaChecksum(out.parameters) ==
                                    hexDigitValue(digits[0]) * 16 + hexDigitValue(digits[1])
                       ? ChecksumVerdict::Valid
                       : ChecksumVerdict::Invalid;
  }
  std::string_view rest = out.parameters;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    // An item needs one character and a colon: "s:a,x,n:3" gives s and n and skips x, while "c:"
    // is kept with an empty value.
    if (item.size() >= 2 && item[1] == ':') out.items.push_back({item[0], item.substr(2)});
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return close + 1;
}

std::string describeTagBlock(const TagBlock& block) {
  std::string text = "Tag block:";
  const char* separator = " ";
  for (const TagBlockParameter& item : block.items) {
    text += separator;
    separator = ", ";
    switch (item.code) {
      case 's':
        text.append("source ").append(item.value);
        break;
      case 'c':
        text.append("time ").append(timeText(item.value));
        break;
      case 'd':
        text.append("destination ").append(item.value);
        break;
      case 'n':
        text.append("line ").append(item.value);
        break;
      case 'g':
        text.append("group ").append(item.value);
        break;
      case 't':
        text.append("text \"").append(item.value).append("\"");
        break;
      default:
        text.push_back(item.code);
        text.append(" ").append(item.value);
        break;
    }
  }
  // With no items the separator is still a single space, so the checksum remark follows the colon
  // directly.
  if (block.checksum != ChecksumVerdict::Valid)
    text.append(separator).append("checksum ").append(checksumVerdictName(block.checksum));
  return text;
}
