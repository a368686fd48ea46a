/*
 * Counts the sentences of a stream by passing it in chunks through the UBX stage, whose text goes
 * on to the tap, the line assembler and the decoder, while the counts gather in one statistics
 * object.
 */
#include "cli/stream_statistics.h"

#include <istream>

#include "receive/line_assembler.h"
#include "receive/receive_tap.h"
#include "receive/received_sentence_decoder.h"
#include "receive/ubx_receive.h"

StatisticsSnapshot statisticsOfStream(std::istream& in, bool modern) {
  SentenceStatistics statistics(SentenceStatistics::Clock::now, false);
  DecodingSwitches switches;
  switches.modern = modern;
  ReceiveTap tap(&statistics, nullptr, &switches);
  LineAssembler lines;
  ReceivedSentenceDecoder decoder(&switches);
  const auto decodeLine = [&](std::string_view line) {
    return decodeFromFirstDollar(line, decoder);
  };
  UbxReceiveStage ubx(nullptr, 0, &switches);
  const auto takeText = [&](std::string_view text) { tap.feed(lines, text, decoder, decodeLine); };
  char chunk[64 * 1024];
  // The last, short read fails but still leaves bytes in gcount(): 70000 bytes come as 65536 and
  // then 4464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    ubx.feed(std::string_view(chunk, static_cast<std::size_t>(in.gcount())), takeText, &tap);
  }
  // The UBX stage finishes first, as it may still hand text to the tap.
  ubx.finish(takeText, &tap);
  tap.finish(lines, decoder, decodeLine);
  return statistics.snapshot();
}
