#include "receive/stamped_log.h"

#include "platform/text_mode_file.h"

std::string StampedLog::stamped(std::string_view chunk, StampTime arrival) {
  const std::string stamp = formatReceiveStamp(arrival);
  std::string out;
  out.reserve(chunk.size() + stamp.size());
  for (const char c : chunk) {
    if (atLineStart_) out += stamp;
    out += c;
    atLineStart_ = c == '\n';
  }
  return out;
}

void StampedLog::append(std::string_view chunk, StampTime arrival) {
  appendTextMode(path_, stamped(chunk, arrival));
}
