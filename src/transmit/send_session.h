// The one sender: a session takes a request (a source, its passes and pause, the impairments)
// and sends it to its output on the output's sender thread, waiting on its clock. Whatever the
// source, a stop ends it the same way and a failed write ends it the same way; what it has to
// say (echoes, notices, progress, that it ended by itself) goes to its PostTarget.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/post_target.h"
#include "transmit/impair_stage.h"
#include "transmit/pace_clock.h"
#include "transmit/send_output.h"
#include "transmit/send_source.h"
#include "transmit/tag_block_lines.h"

inline constexpr int kEchoPanel = 0;

struct SendRequest {
  std::unique_ptr<SendSource> source;
  ImpairSettings impair;                     // a stage between source and output when active()
  std::chrono::milliseconds interval{1000};  // pause between passes
  int passLimit = 1;                         // 0 for no limit
  // Before the first write: how long to wait for someone to hear it (0: not at all).
  std::chrono::milliseconds listenerWait{0};
  // A failed write posts the window's notice; the command line's single send words its own.
  bool failureNotice = true;
  // Each line after a tag block with the time it leaves.
  bool tagBlocks = false;
};

enum class SendEnd { Finished, Stopped, WriteFailed, SourceFailed };

struct SendResult {
  SendEnd end = SendEnd::Finished;
  std::int64_t departures = 0;  // that left the source and were written (or held back)
  std::string error;            // the source's message, or why the write failed
  std::optional<ImpairCounts> impairCounts;
};

// "Error : Writing to the port failed (reason); sending stopped."
std::string writeFailureNotice(const std::string& reason);

class SendSession {
 public:
  enum class State { Idle, Sending };

  SendSession(SendOutput& output, PaceClock& clock, PostTarget& target);
  ~SendSession();  // stops and waits
  SendSession(const SendSession&) = delete;
  SendSession& operator=(const SendSession&) = delete;

  // Waits for an ending run, then runs request on the output's sender thread. False when the
  // thread cannot be created.
  bool start(SendRequest request);
  // Ends the run's waits and writes at once; does not wait for it.
  void stop();
  // Waits until the run has ended; how it ended.
  SendResult wait();
  State state() const { return state_; }

 private:
  SendResult run(SendRequest& request);
  SendEnd playPass(SendSource& source, PaceTime start, ImpairStage* impair, TagBlockLines* tags,
                   SendResult& result);
  SendEnd send(std::string_view bytes, SendResult& result);
  void postProgress(const SendSource& source);
  void report(const SendRequest& request, const SendResult& result);

  SendOutput& output_;
  PaceClock& clock_;
  PostTarget& target_;
  std::atomic<State> state_ = State::Idle;
  SendResult result_;  // written by the run, read once it has ended
};
