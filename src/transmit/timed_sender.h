#pragma once
// Sending: a single send of a text or a file, and the timed sender that repeats a pass with a
// pause between passes until Stop or Disconnect.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/port_record.h"
#include "link/post_target.h"
#include "link/serial_link.h"
#include "platform/text_mode_file.h"

inline constexpr int kEchoPanel = 0;
inline constexpr int kFileBlockSize = 512;

struct SenderParams {
  bool fileMode = false;
  PostTarget* window = nullptr;          // takes the echo posts (kind Echoed, panel 0)
  std::unique_ptr<TextModeReader> file;  // file mode: open for the first pass
  PortRecord* port = nullptr;
  std::string text;  // text mode: the prepared bytes, all sent
  int intervalMs = 1000;
  std::string path;   // file mode: opened again for every later pass
  int passLimit = 0;  // passes before ending by itself; 0 for no limit
  // When set, a failed write also ends the sender (with a notice), and this is called after the
  // notice of any failure that ends it.
  std::function<void()> onFailure;
};

// Starts the timed sender in the link's sender slot (after an ending one has exited). False
// when the thread cannot be created: show kThreadFailedMessage.
bool startSender(SerialLink& link, SenderParams params);

// The sender's thread body; public for tests that run it in place.
void runSender(SerialLink& link, SenderParams& params);

// Sends an open file in blocks of 512 bytes to its end, each posted as an echo to window (when
// not null) before its write. 1 when the end or a stop request ended it, 2 when a write failed.
int sendFileBlocks(TextModeReader& file, PortRecord& port, PostTarget* window,
                   const SerialLink& link);

// A single send of prepared text: one write, then the echo to window when not null, then the
// wait until it is on the line. Returns what writePort returns.
int sendTextOnce(const SerialLink& link, std::string_view bytes, PostTarget* window);

// Waits until what was sent has gone out on the port's line (a virtual port has none and
// returns at once), at most for the line time of what the driver can hold plus a second; stop()
// cuts it short. False when it did not get out.
bool waitForLine(const PortRecord& port, const StopRequested& stop);
