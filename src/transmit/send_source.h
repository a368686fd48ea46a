// One sender, many sources: the sender asks its source for the next bytes and when, counted
// from the start of the pass, they leave. Stop, pacing and passes live in the sender.
#pragma once

#include <chrono>
#include <optional>
#include <string>

struct Departure {
  std::string bytes;
  std::chrono::nanoseconds due{0};  // after the start of the pass
};

class SendSource {
 public:
  virtual ~SendSource() = default;
  // Gets ready for a pass; false (and a message) when the source cannot give another.
  virtual bool startPass(std::string& error) = 0;
  // The next departure of the pass, or nothing at its end.
  virtual std::optional<Departure> next() = 0;
};
