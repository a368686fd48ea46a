#pragma once
// The one way worker threads reach whoever shows their output (the window, or the command line).
// Workers never touch a window: they post (panel, text, kind, highlight) here, and the target
// shows the texts later on its own thread, in the order each worker posted them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

enum class ReceiveTextKind : std::int32_t {
  Received = 0,  // a chunk read from the port
  Decoded = 1,   // the description of a decoded sentence
  Echoed = 2,    // a copy of what was sent
  Notice = 3,    // a message about the port
  Refused = 4,   // why a received sentence was not decoded (only when asked for)
};

class PostTarget {
 public:
  virtual ~PostTarget() = default;

  // Thread-safe; called from worker threads and from the owner's own thread.
  virtual void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) = 0;

  // The timed sender stopped by itself (not by Stop or Disconnect), so the owner can show
  // "Send" again. Thread-safe.
  virtual void senderEnded() = 0;

  // Where a paced send stands in its own time (playback: the log's time against its length),
  // at its start and after each departure. Thread-safe.
  virtual void sendProgress(std::int64_t /*positionMs*/, std::int64_t /*totalMs*/) {}

  // Reading the port failed (the device hung up or was removed); device names it. Called once
  // when reads start failing, from the reader, which keeps trying. Thread-safe.
  virtual void readFailed(const std::string& /*device*/) {}

  // What was said of one received sentence (kind Decoded or Refused), with that sentence, so
  // that a filter can show or hide the two together. Thread-safe.
  virtual void postAbout(int panel, std::string text, ReceiveTextKind kind,
                         std::string_view /*sentence*/) {
    post(panel, std::move(text), kind, false);
  }
};
