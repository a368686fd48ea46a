#include "nmea/tag_block.h"

#include "nmea/nmea_checksum.h"

std::size_t readTagBlock(std::string_view line, TagBlock& out) {
  out.items.clear();
  if (line.size() < 2 || line[0] != '\\') return 0;
  const std::size_t close = line.find('\\', 1);
  if (close == std::string_view::npos) return 0;
  std::string_view inside = line.substr(1, close - 1);
  const std::size_t star = inside.rfind('*');
  out.parameters = inside.substr(0, star);
  if (star == std::string_view::npos) {
    out.checksum = ChecksumVerdict::Missing;
  } else {
    const std::string_view digits = inside.substr(star + 1);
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
    if (item.size() >= 2 && item[1] == ':') out.items.push_back({item[0], item.substr(2)});
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return close + 1;
}
