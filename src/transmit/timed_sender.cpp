/*
 * Writes prepared text or file blocks to a port, once or in repeated passes, and echoes the bytes
 * to a window if there is one. startSender hands the parameters to a thread running runSender,
 * which sends a pass, waits for the line to drain, then pauses. The loops watch the link's
 * stopSending flag, and the writes and waits get its stop check. A run that ends by itself is
 * reported through endRun; one ended by Stop or Disconnect is not.
 */
#include "transmit/timed_sender.h"

#include <algorithm>
#include <system_error>

#include "transmit/send_preparation.h"

namespace {

void echo(PostTarget* window, std::string_view bytes) {
  if (window != nullptr && !bytes.empty()) {
    window->post(kEchoPanel, std::string(bytes), ReceiveTextKind::Echoed, false);
  }
}

bool shouldEnd(const SerialLink& link) {
  return !link.portConnected || link.stopSending;
}

// The sender stops by itself: tell the owner so that Send shows again.
void endRun(PostTarget* window) {
  if (window != nullptr) window->senderEnded();
}

// What a driver holds at most, for the bound of a wait until it is on the line.
constexpr long long kDriverQueueBytes = 4096;
constexpr long long kBitsPerByte = 11;  // start, 8 data, parity, stop

void reportWriteFailure(const SenderParams& params) {
  if (params.window != nullptr) {
    params.window->post(kEchoPanel,
                        "Error : Writing to the port failed (" + params.port->handle->lastError() +
                            "); sending stopped.\r\n",
                        ReceiveTextKind::Notice, true);
  }
  params.onFailure();
  endRun(params.window);
}

}  // namespace

int sendFileBlocks(TextModeReader& file, PortRecord& port, PostTarget* window,
                   const SerialLink& link) {
  char block[kFileBlockSize];
  const StopRequested stop = link.stopCheck();
  while (!link.stopSending) {
    const std::size_t count = file.read(block, sizeof block);
    // An empty file also ends here, as a success with nothing echoed.
    if (count == 0) return 1;
    echo(window, std::string_view(block, count));
    if (writePort(block, static_cast<int>(count), port, stop) != 1) return 2;
    if (file.atEnd()) return 1;
  }
  return 1;
}

int sendTextOnce(const SerialLink& link, std::string_view bytes, PostTarget* window) {
  PortRecord* port = link.portRecord();
  if (port == nullptr) return 2;
  const int result =
      writePort(bytes.data(), static_cast<int>(bytes.size()), *port, link.stopCheck());
  echo(window, bytes);
  if (result == 1) waitForLine(*port, link.stopCheck());
  return result;
}

bool waitForLine(const PortRecord& port, const StopRequested& stop) {
  if (!port.handle) return false;
  // The floor of 1 keeps a zero or negative rate out of the division. At 9600 baud the limit is
  // 1000 + 4096 * 11 * 1000 / 9600 = 5693 ms.
  const long long rate = std::max(port.config.baudRate, 1);
  const auto limit =
      std::chrono::milliseconds(1000 + kDriverQueueBytes * kBitsPerByte * 1000 / rate);
  return port.handle->waitUntilSent(limit, stop);
}

void runSender(SerialLink& link, SenderParams& params) {
  const auto interval = std::chrono::milliseconds(params.intervalMs);
  const StopRequested stop = link.stopCheck();
  int passes = 0;
  while (!shouldEnd(link)) {
    if (params.fileMode) {
      // The first pass uses the file the caller opened; the reset after each pass makes the next
      // one open it again and send from its start.
      if (!params.file) params.file = openSendFile(params.path);
      if (!params.file) {
        if (params.window != nullptr) {
          params.window->post(kEchoPanel,
                              "Error : Cannot open \"" + params.path +
                                  "\" again for the next pass; sending stopped.\r\n",
                              ReceiveTextKind::Notice, true);
        }
        if (params.onFailure) params.onFailure();
        endRun(params.window);
        return;
      }
      const int result = sendFileBlocks(*params.file, *params.port, params.window, link);
      params.file.reset();
      // A write cut short by Stop or Disconnect is not reported as a failure. Without onFailure
      // the loop goes on after a failed pass.
      if (result != 1 && params.onFailure && !shouldEnd(link)) return reportWriteFailure(params);
    } else {
      echo(params.window, params.text);
      const int result =
          writePort(params.text.data(), static_cast<int>(params.text.size()), *params.port, stop);
      if (result != 1 && params.onFailure && !shouldEnd(link)) return reportWriteFailure(params);
    }
    // The pause starts once the pass is on the line, not when the driver took it.
    waitForLine(*params.port, stop);
    // Without a limit the short circuit leaves passes uncounted, so a long run cannot overflow it.
    // With a limit of 3 the third pass returns here without a pause.
    if (params.passLimit > 0 && ++passes >= params.passLimit) {
      if (!shouldEnd(link)) endRun(params.window);
      return;
    }
    link.pause(interval);
  }
}

bool startSender(SerialLink& link, SenderParams params) {
  // The shared pointer lets the lambda be copied although the parameters own a move-only file, and
  // keeps them alive for the thread. The link is held by reference and must outlive the thread.
  auto shared = std::make_shared<SenderParams>(std::move(params));
  try {
    link.startSenderThread([&link, shared] { runSender(link, *shared); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}
