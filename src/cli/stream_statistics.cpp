#include "cli/stream_statistics.h"

#include <istream>

#include "receive/line_assembler.h"
#include "receive/receive_tap.h"
#include "receive/received_sentence_decoder.h"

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
  char chunk[64 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    tap.feed(lines, std::string_view(chunk, static_cast<std::size_t>(in.gcount())), decoder,
             decodeLine);
  }
  tap.finish(lines, decoder, decodeLine);
  return statistics.snapshot();
}
