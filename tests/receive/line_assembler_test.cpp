/*
 * Feeds byte chunks to a line assembler and checks the lines it gives back, whatever the chunk
 * borders. CR, LF and CR LF all end a line, empty lines are not given, and a line over the limit
 * is dropped up to its end. An optional second callback reports the line ends, and finish gives
 * out the part still waiting for one.
 */
#include "receive/line_assembler.h"

#include <gtest/gtest.h>

namespace {

// Each line is copied because the view handed to the callback need not outlive the call. Finish is
// not called, so a last line without its end is missing from the result.
std::vector<std::string> linesOf(std::initializer_list<std::string> chunks) {
  LineAssembler assembler;
  std::vector<std::string> lines;
  for (const auto& chunk : chunks) {
    assembler.feed(chunk, [&](std::string_view line) { lines.emplace_back(line); });
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineAssembler, JoinsAndCutsLines) {
  EXPECT_EQ(linesOf({"$A\r\n$B\r\n"}), (Lines{"$A", "$B"}));
  EXPECT_EQ(linesOf({"$GPGGA,1235", "19,48\r", "\n$B"}), (Lines{"$GPGGA,123519,48"}));
  EXPECT_EQ(linesOf({"$A\n$B\r$C\r\r\n"}), (Lines{"$A", "$B", "$C"}));
  EXPECT_EQ(linesOf({"\r\n\r\n", "\n"}), Lines{});
  EXPECT_EQ(linesOf({std::string("$A\0B\n", 5)}), (Lines{std::string("$A\0B", 4)}));
}

TEST(LineAssembler, DropsALineThatGrowsTooLongWholly) {
  const std::string longPart(LineAssembler::kMaxLine, 'x');
  // The "$" makes the line one byte too long. Its remainder "tail" has to go as well, or it would
  // appear as a line of its own.
  EXPECT_EQ(linesOf({"$" + longPart, "tail\r\n$B\r\n"}), (Lines{"$B"}));
  EXPECT_EQ(linesOf({longPart + "\n"}), (Lines{longPart}));  // exactly the limit is kept
  LineAssembler assembler;
  // A hundred chunks without a line end must not pile up in memory.
  for (int i = 0; i < 100; ++i) assembler.feed(longPart, [](std::string_view) {});
  EXPECT_LE(assembler.pendingSize(), LineAssembler::kMaxLine);
}

// Line ends as (bytes, endsGivenLine), interleaved with the lines they end.
std::vector<std::string> eventsOf(std::initializer_list<std::string> chunks) {
  LineAssembler assembler;
  std::vector<std::string> events;
  for (const auto& chunk : chunks) {
    assembler.feed(
        chunk, [&](std::string_view line) { events.emplace_back(line); },
        [&](std::size_t bytes, bool endsLine) {
          events.push_back(std::to_string(bytes) + (endsLine ? "+" : "-"));
        });
  }
  return events;
}

TEST(LineAssembler, ReportsLineEndsAfterTheirLineAcrossChunks) {
  // A CR at the end of a chunk is reported at once as 1+, without waiting for a LF. The two LFs
  // that open the next chunk come as 2+, still counted to $B.
  EXPECT_EQ(eventsOf({"$A\r\n$B\r", "\n\n$C"}), (Lines{"$A", "2+", "$B", "1+", "2+"}));
  EXPECT_EQ(eventsOf({"\r\n$A\n"}), (Lines{"2-", "$A", "1+"}));
  const std::string longPart(LineAssembler::kMaxLine + 1, 'x');
  // A dropped line was not given, so its CR and LF count as ends of no line.
  EXPECT_EQ(eventsOf({"$A\n", longPart, "\r", "\n"}), (Lines{"$A", "1+", "1-", "1-"}));
}

TEST(LineAssembler, FinishGivesTheUnfinishedLine) {
  LineAssembler assembler;
  Lines lines;
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  assembler.feed("$A\n$B", keep);
  assembler.finish(keep);
  // The second call must add nothing, since the first emptied the assembler.
  assembler.finish(keep);
  EXPECT_EQ(lines, (Lines{"$A", "$B"}));
}

}  // namespace
