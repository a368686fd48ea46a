#pragma once
// The receive log: every text the receive panel shows, appended in text mode (LF written as
// CR LF), the file opened and closed for each text so that others may move or delete it. A UBX
// frame among the received bytes goes in exactly as it came, since a CR put into it breaks it.

#include <string>
#include <string_view>

#include "ubx/ubx_stream.h"

// Nothing happens (and nothing is reported) when logPath is empty or cannot be opened.
void appendToLog(const std::string& logPath, std::string_view text);
// Appends bytes already in the log's form (ReceivedLogText, toTextMode).
void appendLogBytes(const std::string& logPath, std::string_view bytes);

// Received bytes in the log's form: text in text mode, each UBX frame exactly. The start of a
// frame that has not all arrived waits for the rest (at most a frame's length), as in the view.
class ReceivedLogText {
 public:
  std::string convert(std::string_view chunk);
  // At the end of the input: what waits for the rest of a frame, as text.
  std::string finish();

 private:
  class Sink;

  UbxStreamSplitter splitter_;
};
