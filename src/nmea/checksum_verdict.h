// The checksum verdict of a framed line (one that starts with "$" or "!"), judged at its last
// "*": the two hex digits (either case) after it against the XOR of the bytes between the first
// character and that "*". Independent of how many fields the sentence has.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ChecksumVerdict { Valid, Invalid, Missing };

// True for a line that starts with "$" or "!".
bool isFramedLine(std::string_view line);

// line without its line end (a trailing CR or LF is ignored all the same). No "*": Missing; a "*"
// without two hex digits after it, or digits that do not match: Invalid.
ChecksumVerdict checksumVerdictOf(std::string_view line);

// "valid", "invalid" or "missing".
std::string_view checksumVerdictName(ChecksumVerdict verdict);

// The value of a hex digit (either case), or -1.
inline int hexDigitValue(char c) {
  const unsigned byte = static_cast<unsigned char>(c);
  if (byte - '0' < 10) return static_cast<int>(byte - '0');
  const unsigned letter = (byte | 0x20) - 'a';  // either case
  return letter < 6 ? static_cast<int>(letter) + 10 : -1;
}

// The index of the last "*" of line when two hex digits follow it, else npos.
std::size_t checksumStarOf(std::string_view line);
// The XOR of the bytes between the first character and star.
std::uint8_t checksumBefore(std::string_view line, std::size_t star);
// Writes value as the two upper-case hex digits after star.
void writeChecksumDigits(std::string& line, std::size_t star, std::uint8_t value);
