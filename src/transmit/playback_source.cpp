/*
 * Hands out a cut log epoch by epoch, each with a due time scaled by the speed and, if set, its
 * sentences restamped. startPass() must come before next(): it sets the epoch, offset and wall
 * time from which next() counts.
 */
#include "transmit/playback_source.h"

#include <cmath>
#include <cstdio>

namespace {

std::int64_t toMs(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * 1000));
}

}  // namespace

std::string progressText(std::int64_t positionMs, std::int64_t totalMs) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f s / %.1f s", static_cast<double>(positionMs) / 1000,
                static_cast<double>(totalMs) / 1000);
  return text;
}

RestampTime wallClockNow() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

PlaybackSource::PlaybackSource(PlaybackLog log, PlaybackSettings settings, WallClock wallNow)
    : log_(std::move(log)), settings_(settings), wallNow_(std::move(wallNow)) {}

bool PlaybackSource::startPass(PaceTime, std::string&) {
  nextEpoch_ = 0;
  // Only the first pass skips; a skip beyond the last epoch leaves that pass empty.
  if (passes_++ == 0) {
    while (nextEpoch_ < log_.epochs.size() &&
           log_.epochs[nextEpoch_].offset < settings_.skipSeconds) {
      ++nextEpoch_;
    }
  }
  passStartOffset_ = nextEpoch_ < log_.epochs.size() ? log_.epochs[nextEpoch_].offset : 0;
  passStartWall_ = wallNow_();
  return true;
}

std::optional<Departure> PlaybackSource::next(PaceTime) {
  if (nextEpoch_ >= log_.epochs.size()) return std::nullopt;
  const PlaybackEpoch& epoch = log_.epochs[nextEpoch_++];
  // Counted from the log's start, any skipped part included.
  positionMs_ = toMs(epoch.offset);
  const double intoPass = epoch.offset - passStartOffset_;
  Departure departure;
  // Speed divides the due time but not the stamp: an epoch 2 s into the pass at speed 2 is due
  // after 1 s, yet stamped 2 s after the pass began.
  departure.due = std::chrono::nanoseconds(
      static_cast<std::int64_t>(std::llround(intoPass / settings_.speedFactor * 1e9)));
  const RestampTime stamp = passStartWall_ + std::chrono::milliseconds(toMs(intoPass));
  for (const auto& line : epoch.lines) {
    departure.bytes += settings_.restamp ? restampSentence(line, stamp) : line;
  }
  return departure;
}

std::optional<SendProgress> PlaybackSource::progress() const {
  return SendProgress{positionMs_, toMs(log_.totalSeconds())};
}
