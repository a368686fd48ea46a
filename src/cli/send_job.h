// What `send` sends, prepared from its options, and the run of it through the send session: to
// the port, or to standard output.
#pragma once

#include <string>

#include "cli/impair_options.h"
#include "cli/playback_options.h"
#include "cli/port_session.h"

struct SendJob {
  PortOptions port;
  std::string bytes;  // prepared text, when no file
  std::string file;   // empty: the text
  bool loop = false;
  int intervalMs = 1000;
  int count = 0;
  bool echo = false;
  PlaybackOptions playback;
  ImpairOptions impair;
  bool tagBlocks = false;
};

// 0, or 1 for a port or file error.
int runSendJob(const SendJob& job);
