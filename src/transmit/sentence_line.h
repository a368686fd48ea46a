// What the sources that read logs count as a sentence rather than a comment or a blank line.
#pragma once

#include <string_view>

inline bool isSentenceLine(std::string_view line) {
  return !line.empty() && (line[0] == '$' || line[0] == '!');
}
