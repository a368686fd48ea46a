#pragma once
// The receive log: every text the receive panel shows, appended in text mode (LF written as
// CR LF), the file opened and closed for each text so that others may move or delete it.

#include <string>
#include <string_view>

// Nothing happens (and nothing is reported) when logPath is empty or cannot be opened.
void appendToLog(const std::string& logPath, std::string_view text);
