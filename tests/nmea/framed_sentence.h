// Builds test sentences with a correct checksum, so that cases stay readable.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// "$" + body + "*" + the checksum of the body + CR LF.
inline std::string framedSentence(std::string_view body) {
  unsigned checksum = 0;
  for (const char c : body) checksum ^= static_cast<unsigned char>(c);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", checksum);
  return "$" + std::string(body) + "*" + digits + "\r\n";
}

// "$" + body + CR LF, without a checksum.
inline std::string unsummedSentence(std::string_view body) {
  return "$" + std::string(body) + "\r\n";
}
