#include "receive/port_reader.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "nmea/nmea_decoder.h"
#include "platform/auto_reset_event.h"
#include "receive/decode_received.h"
#include "receive/line_assembler.h"

namespace {

// What the reader has read and the decode thread has not taken yet. When it is full the
// reader waits for room instead of dropping bytes.
constexpr std::size_t kHandOverLimit = 256 * 1024;
// The read time-out of a full chunk: a failed read waits this long before the next try.
constexpr auto kReadTimeout = std::chrono::milliseconds(10 + kReadChunk);
// The decode thread looks at the link this often even without a signal.
constexpr auto kDecoderWake = std::chrono::milliseconds(200);
constexpr auto kDecodePause = std::chrono::milliseconds(10);

struct HandOver {
  AutoResetEvent parsingEvent{kParsingEventName};
  std::mutex receiveLock;
  std::condition_variable roomLeft;
  std::string receiveBuffer;
};

// Null handOver: no decode thread runs, so nothing is handed over (it would only fill up).
void runReader(SerialLink& link, PortRecord& port, HandOver* handOver, int panel) {
  char chunk[kReadChunk];
  bool failing = false;
  while (link.portConnected) {
    const int count = port.handle->read(chunk, kReadChunk);
    if (count < 0) {
      if (!failing) link.target().readFailed(port.handle->path());
      failing = true;
      std::this_thread::sleep_for(kReadTimeout);
      continue;
    }
    failing = false;
    if (count == 0) continue;
    // Shown before it is handed over, so that a description never comes before its chunk.
    link.target().post(panel, std::string(chunk, static_cast<std::size_t>(count)),
                       ReceiveTextKind::Received, false);
    if (handOver == nullptr) continue;
    {
      std::unique_lock lock(handOver->receiveLock);
      while (handOver->receiveBuffer.size() >= kHandOverLimit && link.portConnected) {
        handOver->parsingEvent.set();
        handOver->roomLeft.wait_for(lock, kReadTimeout);
      }
      if (!link.portConnected) break;
      handOver->receiveBuffer.append(chunk, static_cast<std::size_t>(count));
    }
    handOver->parsingEvent.set();
  }
  if (handOver != nullptr) handOver->parsingEvent.set();
}

void runDecoder(SerialLink& link, HandOver& handOver, int panel) {
  NmeaDecoder decoder;
  LineAssembler lines;
  std::string arrived;
  const auto decodeLine = [&](std::string_view line) {
    decodeReceived(line, decoder, link.target(), panel);
  };
  while (true) {
    handOver.parsingEvent.waitFor(kDecoderWake);
    if (!link.portConnected) return;
    {
      std::lock_guard lock(handOver.receiveLock);
      arrived.swap(handOver.receiveBuffer);
      handOver.receiveBuffer.clear();
    }
    handOver.roomLeft.notify_all();
    lines.feed(arrived, decodeLine);
    lines.releaseFinishedPieces(decodeLine);
    arrived.clear();
    std::this_thread::sleep_for(kDecodePause);
  }
}

}  // namespace

int startReceiving(SerialLink& link, int panel, bool decode) {
  PortRecord* port = link.portRecord();
  if (port == nullptr || !port->handle) return decode ? 2 : 1;
  auto handOver = decode ? std::make_shared<HandOver>() : nullptr;
  int failed = 0;
  if (decode) {
    try {
      link.startWorker([&link, handOver, panel] { runDecoder(link, *handOver, panel); });
    } catch (const std::system_error&) {
      ++failed;
      handOver.reset();
    }
  }
  try {
    link.startWorker(
        [&link, port, handOver, panel] { runReader(link, *port, handOver.get(), panel); });
  } catch (const std::system_error&) {
    ++failed;
  }
  return failed;
}
