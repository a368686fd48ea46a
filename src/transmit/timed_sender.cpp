#include "transmit/timed_sender.h"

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

}  // namespace

int sendFileBlocks(TextModeReader& file, PortRecord& port, PostTarget* window,
                   const SerialLink& link) {
  char block[kFileBlockSize];
  const StopRequested stop = link.stopCheck();
  while (!link.stopSending) {
    const std::size_t count = file.read(block, sizeof block);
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
  return result;
}

void runSender(SerialLink& link, SenderParams& params) {
  const auto interval = std::chrono::milliseconds(params.intervalMs);
  const StopRequested stop = link.stopCheck();
  int passes = 0;
  while (!shouldEnd(link)) {
    if (params.fileMode) {
      if (!params.file) params.file = openSendFile(params.path);
      if (!params.file) {
        if (params.window != nullptr) {
          params.window->post(kEchoPanel,
                              "Error : Cannot open \"" + params.path +
                                  "\" again for the next pass; sending stopped.\r\n",
                              ReceiveTextKind::Notice, true);
        }
        endRun(params.window);
        return;
      }
      sendFileBlocks(*params.file, *params.port, params.window, link);
      params.file.reset();
    } else {
      echo(params.window, params.text);
      writePort(params.text.data(), static_cast<int>(params.text.size()), *params.port, stop);
    }
    if (params.passLimit > 0 && ++passes >= params.passLimit) {
      if (!shouldEnd(link)) endRun(params.window);
      return;
    }
    link.pause(interval);
  }
}

bool startSender(SerialLink& link, SenderParams params) {
  auto shared = std::make_shared<SenderParams>(std::move(params));
  try {
    link.startSenderThread([&link, shared] { runSender(link, *shared); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}
