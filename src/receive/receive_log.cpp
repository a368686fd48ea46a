#include "receive/receive_log.h"

#include "platform/text_mode_file.h"

void appendToLog(const std::string& logPath, std::string_view text) {
  appendTextMode(logPath, text);
}
