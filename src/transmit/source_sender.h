// The sender of sources: passes of departures, each written when it is due, through the
// impairment stage when there is one, with a pause between passes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/post_target.h"
#include "link/serial_link.h"
#include "transmit/impair_stage.h"
#include "transmit/pace_clock.h"
#include "transmit/send_source.h"

// Writes bytes where they go; false when the write failed or was stopped.
using DepartureSink = std::function<bool(std::string_view bytes)>;

struct SourceRun {
  SendSource* source = nullptr;
  ImpairStage* impair = nullptr;  // null: bytes go out as the source gives them
  PaceClock* clock = nullptr;
  DepartureSink sink;
  std::chrono::milliseconds interval{1000};  // pause between passes
  int passLimit = 0;                         // 0 for no limit
};

enum class RunEnd { Finished, Stopped, WriteFailed, SourceFailed };

// Plays one pass from the clock's now.
RunEnd playPass(SendSource& source, PaceClock& clock, ImpairStage* impair,
                const DepartureSink& sink);

// Passes until the limit, a stop, a failed write, or a source that cannot start another pass
// (its message in error).
RunEnd runSource(SourceRun& run, std::string& error);

struct SourceSenderParams {
  std::unique_ptr<SendSource> source;
  std::unique_ptr<ImpairStage> impair;
  PostTarget* window = nullptr;  // echo posts, notices and the end of the run
  int intervalMs = 1000;
  int passLimit = 0;
};

// Starts runSource on the link's port in the link's sender slot. At its end the impairment
// counts (when there is a stage) go to the window as a highlighted notice. False when the
// thread cannot be created.
bool startSourceSender(SerialLink& link, SourceSenderParams params);
// The same on the calling thread.
RunEnd runSourceSender(SerialLink& link, SourceSenderParams& params);
