// The options of `send` for playback at the log's own pace and for writing to standard output.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "transmit/playback_log.h"
#include "transmit/playback_source.h"

struct PlaybackOptions {
  std::string pace = "whole";
  double speedFactor = 1;
  double maxGap = 10;
  double skip = 0;
  bool restamp = false;
  std::string output;  // "-": standard output instead of a port

  void addTo(CLI::App& command);
  bool recorded() const { return pace == "recorded"; }
  bool toStandardOutput() const { return output == "-"; }
  PlaybackSettings settings() const;
  PlaybackCutting cutting(int intervalMs) const;
  // Throws CLI::ValidationError when a playback option is given without --pace recorded.
  void checkPaceOptions(const CLI::App& command, bool fileGiven) const;
};
