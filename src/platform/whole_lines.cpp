/*
 * Passes bytes on up to the last LF and keeps the rest in held_ for the next add().
 */
#include "platform/whole_lines.h"

#include <utility>

std::string WholeLines::add(std::string_view bytes) {
  held_.append(bytes);
  const std::size_t lastEnd = held_.rfind('\n');
  // With "A\nBC" held, lastEnd is 1 and the unfinished end is 4 - 2 = 2 bytes.
  if (held_.size() - (lastEnd == std::string::npos ? 0 : lastEnd + 1) > kHoldLimit) {
    return release();
  }
  if (lastEnd == std::string::npos) return {};
  std::string ready = held_.substr(0, lastEnd + 1);
  held_.erase(0, lastEnd + 1);
  return ready;
}

std::string WholeLines::release() {
  return std::exchange(held_, {});
}
