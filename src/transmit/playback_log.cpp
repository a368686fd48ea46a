/*
 * Loads a log and cuts it into epochs, each with an offset in seconds. The text is split into
 * lines, readTimes() gives each line a time or none, and cutIntoEpochs() opens an epoch at each
 * change of time, or one per line when no line has a time. Offsets are sums of the gaps between
 * epochs.
 */
#include "transmit/playback_log.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "nmea/receive_stamp.h"
#include "platform/text_mode_file.h"
#include "transmit/sentence_line.h"
#include "transmit/sentence_time_fields.h"

namespace {

constexpr double kDaySeconds = 86400;

struct TimedLine {
  std::string text;
  std::optional<double> time;
};

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// Receive stamps win over sentence times: a log that has any is paced by them alone.
std::vector<TimedLine> readTimes(const std::vector<std::string_view>& lines, bool& stamped) {
  stamped = false;
  // Needs a full pass of its own, since a stamp anywhere decides how the lines before it are read.
  for (const auto line : lines) {
    if (readReceiveStamp(line)) stamped = true;
  }
  std::vector<TimedLine> timed;
  for (auto line : lines) {
    if (!line.empty() && line[0] == '#') continue;
    TimedLine entry;
    if (const auto stamp = readReceiveStamp(line)) {
      line.remove_prefix(kReceiveStampLength);
      entry.time = std::chrono::duration<double>(stamp->time_since_epoch()).count();
    } else if (!stamped) {
      entry.time = sentenceTimeOfDay(line);
    }
    entry.text = line;
    timed.push_back(std::move(entry));
  }
  return timed;
}

}  // namespace

PlaybackLog cutIntoEpochs(std::string_view text, const PlaybackCutting& cutting) {
  PlaybackLog log;
  const auto timedLines = readTimes(splitLines(text), log.stamped);
  for (const auto& line : timedLines) {
    if (line.time) log.timed = true;
    if (isSentenceLine(line.text)) ++log.sentences;
  }
  if (!log.timed) {
    double offset = 0;
    for (const auto& line : timedLines) {
      log.epochs.push_back({offset, {line.text}});
      offset += cutting.noTimeLineSeconds;
    }
    return log;
  }
  std::optional<double> previous;
  double offset = 0;
  for (const auto& line : timedLines) {
    // Lines of equal time share an epoch. Lines ahead of the first time have already opened one,
    // and the first timed line joins it.
    if (line.time && line.time != previous) {
      if (previous) {
        double gap = *line.time - *previous;
        // For times of day only: from 86399 to 0 the gap is -86399, and adding 86400 gives 1.
        // Stamps carry the date and need no such step. A smaller step back stays negative, is
        // counted below and starts an epoch at the same offset.
        if (!log.stamped && gap < -kDaySeconds / 2) gap += kDaySeconds;  // past midnight
        if (gap < 0) {
          ++log.backwardTimes;
          gap = 0;
        } else if (gap > cutting.maxGapSeconds) {
          ++log.shortenedGaps;
          gap = cutting.maxGapSeconds;
        }
        offset += gap;
        log.epochs.push_back({offset, {}});
      } else if (log.epochs.empty()) {
        log.epochs.push_back({0, {}});
      }
      // Taken over after a step back too, so the next gap is measured from the new time.
      previous = line.time;
    }
    if (log.epochs.empty()) log.epochs.push_back({0, {}});
    log.epochs.back().lines.push_back(line.text);
  }
  return log;
}

PlaybackLoad loadPlaybackLog(const std::string& path, const PlaybackCutting& cutting,
                             PlaybackLog& log) {
  auto file = TextModeReader::open(path);
  if (!file) return PlaybackLoad::CannotOpen;
  std::string text;
  char block[4096];
  while (const std::size_t count = file->read(block, sizeof block)) text.append(block, count);
  // Filled before the sentence test, so NoSentences still leaves a cut log; CannotOpen leaves log
  // as it was.
  log = cutIntoEpochs(text, cutting);
  return log.sentences == 0 ? PlaybackLoad::NoSentences : PlaybackLoad::Ok;
}

std::string untimedNotice(const PlaybackLog& log, const PlaybackCutting& cutting) {
  if (log.timed) return "";
  char text[160];
  std::snprintf(text, sizeof text,
                "Notice : The file has no time fields; playing one line every %g s.",
                cutting.noTimeLineSeconds);
  return text;
}
