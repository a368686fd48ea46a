// Builds and reads back test sentences, so that cases stay readable.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "nmea/nmea_message.h"
#include "nmea/nmea_sentence.h"

// The textbook GGA, checksum and line end included.
inline const std::string kGga =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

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

inline NmeaSentence sentenceOf(std::string_view text) {
  NmeaSentence sentence;
  sentence.assign(text);
  return sentence;
}

// What the message writes, line end included.
inline std::string encoded(const NmeaMessage& message) {
  NmeaSentence sentence;
  EXPECT_TRUE(message.encode(sentence));
  return sentence.sentenceText();
}
