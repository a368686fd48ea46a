/*
 * Builds a complete tag block from bare parameters, computing the checksum before it assembles the
 * text.
 */
#include "nmea/tag_block_writer.h"

std::string tagBlockPrefix(std::string_view parameters) {
  unsigned char sum = 0;
  for (const char c : parameters) sum ^= static_cast<unsigned char>(c);
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string prefix;
  // The five extra characters are two backslashes, the star and two digits.
  prefix.reserve(parameters.size() + 5);
  prefix += '\\';
  prefix += parameters;
  prefix += '*';
  prefix += kHex[sum >> 4];
  prefix += kHex[sum & 0x0F];
  prefix += '\\';
  return prefix;
}
