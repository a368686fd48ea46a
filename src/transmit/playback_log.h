// A log cut into epochs for playback at its own pace. A new time starts an epoch: the receive
// stamp of a timestamped log when a line has one, else the time field of RMC, GGA, GLL, GNS or
// ZDA. Lines without a time go with the epoch they stand in; "#" lines are comments and left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PlaybackEpoch {
  double offset = 0;               // seconds of log time after the first epoch
  std::vector<std::string> lines;  // each with its line end as read (the last may have none)
};

struct PlaybackCutting {
  double maxGapSeconds = 10;       // a longer gap between two epochs is shortened to it
  double noTimeLineSeconds = 1.0;  // spacing of lines in a log without any time
};

struct PlaybackLog {
  std::vector<PlaybackEpoch> epochs;
  bool timed = false;    // paced by times; false: one line per noTimeLineSeconds
  bool stamped = false;  // by receive stamps
  int backwardTimes = 0;
  int shortenedGaps = 0;
  int sentences = 0;  // lines that start with "$" or "!"

  double totalSeconds() const { return epochs.empty() ? 0 : epochs.back().offset; }
};

PlaybackLog cutIntoEpochs(std::string_view text, const PlaybackCutting& cutting);

enum class PlaybackLoad { Ok, CannotOpen, NoSentences };

// Reads the file in text mode, as the whole-file pass does, and cuts it.
PlaybackLoad loadPlaybackLog(const std::string& path, const PlaybackCutting& cutting,
                             PlaybackLog& log);

// The notice of a log paced without times, or empty when it has them.
std::string untimedNotice(const PlaybackLog& log, const PlaybackCutting& cutting);
