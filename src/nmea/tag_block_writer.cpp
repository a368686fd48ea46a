#include "nmea/tag_block_writer.h"

#include <cstdint>

#include "nmea/nmea_checksum.h"

std::string tagBlockPrefix(std::string_view parameters) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const std::uint8_t sum = nmeaChecksum(parameters);
  std::string prefix;
  prefix.reserve(parameters.size() + 5);
  prefix.append("\\").append(parameters).append("*");
  prefix.push_back(kHex[sum >> 4]);
  prefix.push_back(kHex[sum & 15]);
  prefix.append("\\");
  return prefix;
}
