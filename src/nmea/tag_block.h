// Reads the IEC 61162-450 tag block that may come before a sentence: "\s:ezerozade,c:1700000000,
// n:3*hh\" followed by "$..." or "!...". Its checksum covers the parameters, as a sentence's
// covers its fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nmea/checksum_verdict.h"

struct TagBlockParameter {
  char code = 0;  // s source, c time (Unix seconds), d destination, n line count, g group,
                  // t text; any other letter is kept as given
  std::string_view value;
};

struct TagBlock {
  std::string_view parameters;  // between the first "\" and the "*" (or the closing "\")
  ChecksumVerdict checksum = ChecksumVerdict::Missing;
  std::vector<TagBlockParameter> items;
};

// The length of the tag block at the start of line (both "\" included), or 0.
std::size_t tagBlockLength(std::string_view line);

// The length of the tag block at the start of line (both "\" included), or 0 when the line does
// not start with one. The views of out point into line.
std::size_t readTagBlock(std::string_view line, TagBlock& out);

// "Tag block: source ezerozade, time 2023-11-14T22:13:20Z, line 3", and its checksum when it is
// not valid.
std::string describeTagBlock(const TagBlock& block);
