// A log played at its own pace: each epoch leaves when its offset from the first, divided by
// the speed factor, has passed; optionally re-stamped so that the first epoch is now.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "transmit/playback_log.h"
#include "transmit/send_source.h"
#include "transmit/sentence_time_fields.h"

inline constexpr double kMinSpeedFactor = 0.1;
inline constexpr double kMaxSpeedFactor = 100;

struct PlaybackSettings {
  double speedFactor = 1;
  double skipSeconds = 0;  // the first pass starts this far into the log
  bool restamp = false;
};

// Where the playback is, in log time: kept by whoever shows it, from the posts of the session.
struct PlaybackProgress {
  std::atomic<std::int64_t> positionMs = 0;
  std::atomic<std::int64_t> totalMs = 0;
};

// "12.0 s / 300.0 s"
std::string progressText(std::int64_t positionMs, std::int64_t totalMs);

class PlaybackSource : public SendSource {
 public:
  using WallClock = std::function<RestampTime()>;

  // wallNow gives the time that re-stamping starts from (tests fix it).
  PlaybackSource(PlaybackLog log, PlaybackSettings settings, WallClock wallNow);

  bool startPass(PaceTime, std::string& error) override;
  std::optional<Departure> next(PaceTime) override;
  std::optional<SendProgress> progress() const override;

 private:
  PlaybackLog log_;
  PlaybackSettings settings_;
  WallClock wallNow_;
  std::size_t nextEpoch_ = 0;
  double passStartOffset_ = 0;
  RestampTime passStartWall_{};
  int passes_ = 0;
  std::int64_t positionMs_ = 0;  // of the epoch handed out last
};

// The system clock to the millisecond.
RestampTime wallClockNow();
