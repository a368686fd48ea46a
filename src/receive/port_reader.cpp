#include "receive/port_reader.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/auto_reset_event.h"
#include "receive/decode_received.h"
#include "receive/line_assembler.h"
#include "receive/receive_tap.h"
#include "receive/received_sentence_decoder.h"
#include "receive/ubx_receive.h"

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
  // Set when the reader has handed over its last chunk, so the decode thread can finish.
  bool readerDone = false;
  std::condition_variable readerEnded;

  void endReading() {
    {
      std::lock_guard lock(receiveLock);
      readerDone = true;
    }
    readerEnded.notify_all();
    parsingEvent.set();
  }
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
      // Shown, so decoded too, even when the stop came while waiting for room.
      handOver->receiveBuffer.append(chunk, static_cast<std::size_t>(count));
    }
    handOver->parsingEvent.set();
  }
  if (handOver != nullptr) handOver->endReading();
}

void runDecoder(SerialLink& link, HandOver& handOver, int panel,
                const std::shared_ptr<const DecodingSwitches>& switches, ReceiveTap* tap) {
  ReceivedSentenceDecoder decoder(switches.get());
  LineAssembler lines;
  std::string arrived;
  const auto decodeLine = [&](std::string_view line) {
    return decodeReceived(line, decoder, link.target(), panel);
  };
  // UBX frames come out of the bytes first: their payloads may hold line ends and "$".
  UbxReceiveStage ubx(&link.target(), panel, switches.get());
  bool last = false;
  while (!last) {
    handOver.parsingEvent.waitFor(kDecoderWake);
    {
      std::unique_lock lock(handOver.receiveLock);
      // At a stop, what the reader handed over before it ended is decoded, then the thread ends.
      if (!link.portConnected) {
        handOver.readerEnded.wait(lock, [&] { return handOver.readerDone; });
        last = true;
      }
      arrived.swap(handOver.receiveBuffer);
      handOver.receiveBuffer.clear();
    }
    handOver.roomLeft.notify_all();
    const auto takeText = [&](std::string_view text) {
      if (tap != nullptr && tap->enabled()) {
        tap->feed(lines, text, decoder, decodeLine);
      } else {
        lines.feed(text, decodeLine);
        lines.releaseFinishedPieces(decodeLine);
      }
    };
    ubx.feed(arrived, takeText, tap);
    if (last) ubx.finish(takeText, tap);
    arrived.clear();
    if (!last) std::this_thread::sleep_for(kDecodePause);
  }
}

}  // namespace

int startReceiving(SerialLink& link, int panel, bool decode,
                   std::shared_ptr<const DecodingSwitches> switches, ReceiveTap* tap) {
  PortRecord* port = link.portRecord();
  if (port == nullptr || !port->handle) return decode ? 2 : 1;
  auto handOver = decode ? std::make_shared<HandOver>() : nullptr;
  int failed = 0;
  if (decode) {
    try {
      link.startWorker([&link, handOver, panel, switches, tap] {
        runDecoder(link, *handOver, panel, switches, tap);
      });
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
    if (handOver) handOver->endReading();
  }
  return failed;
}
