// Arbitrary bytes as a device or a network peer sends them, cut into chunks at arbitrary points:
// UBX frame finding and decoding, line assembly, the "$" pieces, both decoders, the statistics,
// the live view's model and the view filter (its expression is the stream's first bytes, as a
// settings file could hold it); each chunk also as an MQTT message's payload, counted per topic,
// and in the logs' forms (frames exact, text in text mode, with and without receive times).
// The first byte picks the chunk size and the decoder, the rest is the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/topic_counts.h"
#include "receive/line_assembler.h"
#include "receive/receive_log.h"
#include "receive/receive_tap.h"
#include "receive/received_sentence_decoder.h"
#include "receive/receiver_view_model.h"
#include "receive/sentence_filter.h"
#include "receive/sentence_statistics.h"
#include "receive/stamped_log.h"
#include "receive/ubx_receive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunkSize = 1 + (data[0] & 0x3F);
  DecodingSwitches switches;
  switches.modern = (data[0] & 0x40) != 0;
  switches.showRefused = (data[0] & 0x80) != 0;
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  SentenceStatistics statistics;
  ReceiverViewModel view;
  ReceiveTap tap(&statistics, &view, &switches);
  ReceivedSentenceDecoder decoder(&switches);
  LineAssembler lines;
  TopicCounts topics;
  std::int64_t sentenceStarts = 0;
  const SentenceFilter filter(stream.substr(0, 24));
  const SentenceFilter everything;
  const ReceiveTap::DecodeLine decodeLine = [&](std::string_view line) {
    // The empty filter shows every line; any other only has to answer.
    if (!everything.matches(line)) __builtin_trap();
    (void)filter.matches(line);
    return decodeFromFirstDollar(line, decoder);
  };
  UbxReceiveStage ubx(nullptr, 0, &switches);
  ReceivedLogText plainLog;
  StampedLog stampedLog("");
  const StampTime arrival{};
  std::string logged;
  const auto takeText = [&](std::string_view text) { tap.feed(lines, text, decoder, decodeLine); };
  while (!stream.empty()) {
    const std::string_view chunk = stream.substr(0, chunkSize);
    stream.remove_prefix(chunk.size());
    ubx.feed(chunk, takeText, &tap);
    topics.add("fuzz", chunk);
    logged += plainLog.convert(chunk);
    (void)stampedLog.stamped(chunk, arrival);
    for (const char c : chunk) sentenceStarts += c == '$' || c == '!';
  }
  ubx.finish(takeText, &tap);
  logged += plainLog.finish();
  (void)stampedLog.stampedRest(arrival);
  // The plain log loses and adds no byte but a CR before a LF of the text.
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto crs = [](std::string_view bytes) { return std::ranges::count(bytes, '\r'); };
  if (logged.size() - crs(logged) != all.size() - crs(all)) __builtin_trap();
  if (crs(logged) < crs(all) || crs(logged) > crs(all) + std::ranges::count(all, '\n'))
    __builtin_trap();
  tap.finish(lines, decoder, decodeLine);
  // Every byte is counted once: the rows never hold more than arrived.
  const StatisticsSnapshot counts = statistics.snapshot();
  std::uint64_t rowBytes = 0;
  for (const SentenceRow& row : counts.rows) rowBytes += row.bytes;
  if (rowBytes > counts.totalBytes) __builtin_trap();
  view.snapshot();
  // A sentence counted per topic starts at a "$" or "!" of its own.
  for (const TopicCount& topic : topics.snapshot()) {
    if (topic.sentences > sentenceStarts) __builtin_trap();
  }
  return 0;
}
