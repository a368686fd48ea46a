// `send` through the sender of sources: paced playback, impairments, or standard output.
#pragma once

#include <string>

#include "cli/impair_options.h"
#include "cli/playback_options.h"
#include "cli/port_session.h"

struct SourceSendJob {
  PortOptions port;
  std::string bytes;  // prepared text, when no file
  std::string file;
  bool loop = false;
  int intervalMs = 1000;
  int count = 0;
  bool echo = false;
  PlaybackOptions playback;
  ImpairOptions impair;
};

// True when `send` needs this road rather than the plain passes.
bool needsSourceSend(const PlaybackOptions& playback, const ImpairOptions& impair);

// 0, or 1 for a port or file error.
int runSourceSend(const SourceSendJob& job);
