// One session, many sources: the session asks its source for the next bytes and when, counted
// from the start of the pass, they leave. Stop, pacing, passes and writes live in the session;
// a new source is a class with these two calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transmit/pace_clock.h"

// Where a source stands in its own time, for a progress display.
struct SendProgress {
  std::int64_t positionMs = 0;
  std::int64_t totalMs = 0;
};

struct Departure {
  std::string bytes;
  std::chrono::nanoseconds due{0};     // after the start of the pass
  std::vector<std::string> notices{};  // lines told where the port's notices go as it leaves
};

class SendSource {
 public:
  virtual ~SendSource() = default;
  // Gets ready for a pass that starts at start; false (and a message) when the source cannot
  // give another.
  virtual bool startPass(PaceTime start, std::string& error) = 0;
  // The next departure of the pass, or nothing at its end; now is when the last one has left.
  virtual std::optional<Departure> next(PaceTime now) = 0;
  // Where the source stands once the last departure has left; nothing when it cannot tell.
  virtual std::optional<SendProgress> progress() const { return std::nullopt; }
};
