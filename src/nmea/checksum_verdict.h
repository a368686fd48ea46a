// The checksum verdict of a framed line (one that starts with "$" or "!"), judged at its last
// "*": the two hex digits (either case) after it against the XOR of the bytes between the first
// character and that "*". Independent of how many fields the sentence has.
#pragma once

#include <string_view>

enum class ChecksumVerdict { Valid, Invalid, Missing };

// True for a line that starts with "$" or "!".
bool isFramedLine(std::string_view line);

// line without its line end (a trailing CR or LF is ignored all the same). No "*": Missing; a "*"
// without two hex digits after it, or digits that do not match: Invalid.
ChecksumVerdict checksumVerdictOf(std::string_view line);

// "valid", "invalid" or "missing".
std::string_view checksumVerdictName(ChecksumVerdict verdict);
