// Where a session's bytes go: the link's port, or (for the command line) a file or standard
// output. Tests give one that records.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "link/port_record.h"

class SendOutput {
 public:
  virtual ~SendOutput() = default;
  // One write of all bytes.
  virtual WriteResult write(std::string_view bytes) = 0;
  // The failing call and the reason of the last failed write, for messages.
  virtual std::string lastError() const = 0;
  // Waits until someone is there to hear what is written, at most limit.
  virtual void waitForListener(std::chrono::milliseconds /*limit*/) {}
  // Waits until what was written is on the line; an output without a line returns at once.
  virtual void waitForLine() {}
  // Runs body on the thread that writes here, once an ending one has exited. Throws what
  // std::thread throws when the thread cannot be created.
  virtual void startSender(std::function<void()> body) = 0;
  virtual void waitForSender() = 0;
};
