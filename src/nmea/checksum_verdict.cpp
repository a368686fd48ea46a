/*
 * Finds, computes, writes and judges the two-digit XOR checksum that follows the last star of a
 * line. The verdict and the star search apply the same position and digit tests, but only the
 * verdict strips line ends and tells a missing checksum from an invalid one.
 */
#include "nmea/checksum_verdict.h"

#include <cstdint>

#include "nmea/nmea_checksum.h"

std::size_t checksumStarOf(std::string_view line) {
  const std::size_t star = line.rfind('*');
  // The npos and length tests must come before the digits are read: a star at index 2 needs at
  // least 5 characters.
  if (star == std::string_view::npos || star == 0 || line.size() < star + 3 ||
      hexDigitValue(line[star + 1]) < 0 || hexDigitValue(line[star + 2]) < 0) {
    return std::string_view::npos;
  }
  return star;
}

std::uint8_t checksumBefore(std::string_view line, std::size_t star) {
  // With star at 0 or 1 nothing lies between, and for 0 the length star - 1 would wrap around.
  return star <= 1 ? 0 : nmeaChecksum(line.substr(1, star - 1));
}

void writeChecksumDigits(std::string& line, std::size_t star, std::uint8_t value) {
  constexpr char kHex[] = "0123456789ABCDEF";
  // The line must already reach index star + 2, as nothing is appended; 0x4B becomes "4" and "B".
  line[star + 1] = kHex[value >> 4];
  line[star + 2] = kHex[value & 15];
}

bool isFramedLine(std::string_view line) {
  return !line.empty() && (line.front() == '$' || line.front() == '!');
}

ChecksumVerdict checksumVerdictOf(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const std::size_t star = line.rfind('*');
  if (star == std::string_view::npos || star == 0) return ChecksumVerdict::Missing;
  if (line.size() < star + 3) return ChecksumVerdict::Invalid;
  const int high = hexDigitValue(line[star + 1]);
  const int low = hexDigitValue(line[star + 2]);
  if (high < 0 || low < 0) return ChecksumVerdict::Invalid;
  // For "$A*41" the XOR covers only "A", 0x41, and 4 * 16 + 1 = 65 matches it. Text after the two
  // digits is not looked at.
  return checksumBefore(line, star) == high * 16 + low ? ChecksumVerdict::Valid
                                                       : ChecksumVerdict::Invalid;
}

std::string_view checksumVerdictName(ChecksumVerdict verdict) {
  switch (verdict) {
    case ChecksumVerdict::Valid:
      return "valid";
    case ChecksumVerdict::Invalid:
      return "invalid";
    default:
      return "missing";
  }
}
