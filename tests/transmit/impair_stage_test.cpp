/*
 * Checks the stage that damages a sentence stream on purpose, by feeding it known text and
 * examining what comes out. Corpus sentences go through ImpairStage in blocks of a chosen size,
 * and flush() then releases what the stage still holds. The output must depend on the seed and not
 * on the block size, and the stage's counts must match what a reader of the output finds. Line
 * ends, bursts and jitter are tested on short hand-written lines.
 */
#include "transmit/impair_stage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "nmea/checksum_verdict.h"

namespace {

// Distinct sentences with valid checksums, so that a parser can tell which ones are missing.
std::string corpusSentences(std::size_t count) {
  // The result is shorter than asked for when the file runs out of suitable lines, and empty when
  // it cannot be opened.
  std::ifstream in(std::string(EZZ_CORPUS_DIR) + "/sentences.txt");
  std::string line, text;
  std::set<std::string> seen;
  while (seen.size() < count && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!isFramedLine(line) || checksumVerdictOf(line) != ChecksumVerdict::Valid) continue;
    // CountsEqualWhatAParserFinds takes the first $ or ! as the start of a sentence, so a second
    // one inside the line would make damaged text ambiguous.
    if (line.find_first_of("$!", 1) != std::string::npos) continue;
    if (seen.insert(line).second) text += line + "\r\n";
  }
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The line keeps its LF, and a last line without one is still returned: "a\nb" gives "a\n" and
    // "b". The test for npos comes first because npos + 1 would wrap to 0 and the loop would never
    // end.
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

ImpairSettings everything(std::uint64_t seed) {
  ImpairSettings settings;
  settings.checksumPercent = 10;
  settings.dropPercent = 10;
  settings.truncatePercent = 10;
  settings.duplicatePercent = 10;
  settings.garbagePercent = 10;
  settings.seed = seed;
  return settings;
}

// Cuts the text without regard to lines, so the stage has to join the pieces itself. The block
// size must not be 0, or the loop would not advance. The counts are read after flush(), so that
// they include the last text released.
std::string impairInBlocks(const std::string& text, const ImpairSettings& settings,
                           std::size_t block, ImpairCounts* counts = nullptr) {
  ImpairStage stage(settings);
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += block) {
    out += stage.apply(std::string_view(text).substr(at, block)).bytes;
  }
  out += stage.flush();
  if (counts != nullptr) *counts = stage.counts();
  return out;
}

TEST(ImpairStageTest, TheSameSeedGivesTheSameBytesWhateverTheBlocks) {
  const std::string text = corpusSentences(300);
  const std::string whole = impairInBlocks(text, everything(7), text.size());
  EXPECT_EQ(impairInBlocks(text, everything(7), 512), whole);
  EXPECT_EQ(impairInBlocks(text, everything(7), 1), whole);
  EXPECT_NE(impairInBlocks(text, everything(8), text.size()), whole);
}

TEST(ImpairStageTest, CountsEqualWhatAParserFinds) {
  const std::string text = corpusSentences(400);
  ImpairCounts counts;
  const std::string out = impairInBlocks(text, everything(42), 512, &counts);
  // The lines are held in a variable because both iterators have to come from the same vector.
  const std::set<std::string> input = [&] {
    auto lines = linesOf(text);
    return std::set<std::string>(lines.begin(), lines.end());
  }();
  int invalid = 0, missing = 0, duplicates = 0, garbage = 0;
  std::set<std::string> arrived;
  std::string previous;
  for (std::string line : linesOf(out)) {
    // Garbage is recognised as whatever stands before the sentence start. It is removed here, so
    // that the verdict and the comparison with the previous line see only the sentence.
    const std::size_t start = line.find_first_of("$!");
    ASSERT_NE(start, std::string::npos) << line;
    if (start > 0) ++garbage;
    line.erase(0, start);
    ASSERT_EQ(line.substr(line.size() - 2), "\r\n") << "line end kept";
    // Each kind of damage leaves its own trace: a changed checksum reads as invalid, and a cut
    // sentence has lost its checksum but kept its line end.
    switch (checksumVerdictOf(line)) {
      case ChecksumVerdict::Invalid:
        ++invalid;
        break;
      case ChecksumVerdict::Missing:
        ++missing;
        break;
      case ChecksumVerdict::Valid:
        // The input sentences are all different, so two equal neighbours can only come from
        // duplication.
        if (line == previous) ++duplicates;
        arrived.insert(line);
        break;
    }
    previous = line;
  }
  // Without this, a stage that did nothing would pass, since zero would equal zero everywhere.
  EXPECT_GT(counts.badChecksums, 0);
  EXPECT_EQ(invalid, counts.badChecksums);
  EXPECT_EQ(missing, counts.truncated);
  EXPECT_EQ(duplicates, counts.duplicated);
  EXPECT_EQ(garbage, counts.garbage);
  // A sentence is lost when no valid copy arrives. The sum is right only if each lost sentence is
  // counted under exactly one of the three causes.
  const int lost = static_cast<int>(input.size() - arrived.size());
  EXPECT_EQ(lost, counts.dropped + counts.truncated + counts.badChecksums);
}

TEST(ImpairStageTest, LineEndsChangeOnlyWhenAsked) {
  ImpairSettings settings;
  EXPECT_FALSE(settings.active());
  settings.lineEnd = LineEndChoice::Cr;
  ImpairStage stage(settings);
  EXPECT_EQ(stage.apply("$A*00\n$B*00\r\n# note\r\n").bytes, "$A*00\r$B*00\r# note\r");
  EXPECT_EQ(stage.apply("$C*00\r").bytes, "");  // an LF may still follow
  EXPECT_EQ(stage.flush(), "$C*00\r");
  // LF, CR LF and the comment line make three. The last sentence already ended in CR, so releasing
  // it adds nothing.
  EXPECT_EQ(stage.counts().lineEndsChanged, 3);
}

TEST(ImpairStageTest, BurstHoldsDeparturesAndJitterDelays) {
  ImpairSettings settings;
  settings.burstEpochs = 3;
  settings.jitterMs = 50;
  ImpairStage stage(settings);
  EXPECT_EQ(stage.apply("$A*00\n").bytes, "");
  EXPECT_EQ(stage.apply("$B*00\n").bytes, "");
  // Each call counts as one epoch here, and the third fills the burst, so the two held epochs
  // leave together with it in their original order.
  const ImpairedBytes third = stage.apply("$C*00\n");
  EXPECT_EQ(third.bytes, "$A*00\n$B*00\n$C*00\n");
  EXPECT_LE(third.delay.count(), 50);
  EXPECT_EQ(stage.apply("$D*00\n").bytes, "");
  EXPECT_EQ(stage.flush(), "$D*00\n");
  // The fourth epoch was released by flush() before its burst was full, so it does not count as a
  // second burst.
  EXPECT_EQ(stage.counts().bursts, 1);
}

}  // namespace
