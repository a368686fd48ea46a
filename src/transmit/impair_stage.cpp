/*
 * Cuts the bytes of each departure into lines, puts seeded faults into them and hands them on.
 * apply() adds to unfinished_, takeCompleteLines() sends each whole line through impairLine(), and
 * the result gathers in held_ until a burst is full; flush() empties both at the end of a pass.
 * Chances, garbage and delays all draw from random_, so the order and number of draws shape the
 * output: moving a chance() call changes the bytes a seed gives.
 */
#include "transmit/impair_stage.h"

#include <cstdio>

#include "nmea/checksum_verdict.h"
#include "transmit/sentence_line.h"

namespace {

std::size_t lineEndLength(std::string_view line) {
  std::size_t length = 0;
  while (length < line.size()) {
    const char c = line[line.size() - 1 - length];
    if (c != '\r' && c != '\n') break;
    ++length;
  }
  return length;
}

std::string_view lineEndText(LineEndChoice choice) {
  switch (choice) {
    case LineEndChoice::CrLf:
      return "\r\n";
    case LineEndChoice::Lf:
      return "\n";
    case LineEndChoice::Cr:
      return "\r";
    case LineEndChoice::AsGiven:
      break;
  }
  return "";
}

}  // namespace

bool ImpairSettings::active() const {
  return checksumPercent > 0 || dropPercent > 0 || truncatePercent > 0 || duplicatePercent > 0 ||
         garbagePercent > 0 || lineEnd != LineEndChoice::AsGiven || jitterMs > 0 || burstEpochs > 1;
}

std::string ImpairCounts::summary() const {
  char text[256];
  std::snprintf(text, sizeof text,
                "Impairments injected: %d bad checksums, %d dropped, %d truncated, "
                "%d duplicated, %d garbage, %d line ends changed, %d delayed, %d bursts",
                badChecksums, dropped, truncated, duplicated, garbage, lineEndsChanged, delayed,
                bursts);
  return text;
}

ImpairStage::ImpairStage(const ImpairSettings& settings)
    : settings_(settings), random_(settings.seed) {}

// Works in steps of 0.0001 percent: 2.5 hits on 25000 of 1000000 values, and 100 always hits,
// since the draw is at most 999999. A fault at 0 returns before drawing and so does not shift the
// draws of the others.
bool ImpairStage::chance(double percent) {
  if (percent <= 0) return false;
  return static_cast<double>(random_() % 1000000) < percent * 10000;
}

// One fault per sentence (drop, truncation, bad checksum or duplicate), garbage before any that
// is sent: so a parser finds each fault once.
void ImpairStage::impairLine(std::string_view line, std::string& out) {
  const std::size_t endLength = lineEndLength(line);
  std::string body(line.substr(0, line.size() - endLength));
  std::string end(line.substr(line.size() - endLength));
  // Stands before the sentence test, so other lines get the new end too; a line without an end
  // gets none.
  if (settings_.lineEnd != LineEndChoice::AsGiven && !end.empty()) {
    const std::string_view wanted = lineEndText(settings_.lineEnd);
    if (end != wanted) {
      end = wanted;
      ++counts_.lineEndsChanged;
    }
  }
  if (!isSentenceLine(body)) {
    out += body + end;
    return;
  }
  if (chance(settings_.dropPercent)) {
    ++counts_.dropped;
    return;
  }
  if (chance(settings_.garbagePercent)) {
    const std::size_t count = 1 + random_() % 16;
    for (std::size_t i = 0; i < count; ++i) {
      char c;
      do {
        // Redrawn while it could start a sentence or end a line; NUL cannot come up.
        c = static_cast<char>(1 + random_() % 255);
      } while (c == '$' || c == '!' || c == '\r' || c == '\n');
      out += c;
    }
    ++counts_.garbage;
  }
  const std::size_t lastStar = body.rfind('*');
  const std::size_t star = checksumStarOf(body);
  if (chance(settings_.truncatePercent) && body.size() > 1) {
    // Cuts before the last star, so the checksum is lost: a star at index 10 leaves 1 to 9
    // characters. With a star at index 1 the max keeps the modulus from being 0.
    const std::size_t cutLimit = lastStar != std::string::npos ? lastStar : body.size();
    body.resize(1 + random_() % std::max<std::size_t>(1, cutLimit - 1));
    ++counts_.truncated;
  } else if (chance(settings_.checksumPercent) && star != std::string::npos) {
    // Any value but the right one is wrong.
    const auto wrong =
        static_cast<std::uint8_t>(checksumBefore(body, star) ^ (1 + random_() % 255));
    writeChecksumDigits(body, star, wrong);
    ++counts_.badChecksums;
  } else if (chance(settings_.duplicatePercent)) {
    // The first copy; the append after the chain adds the second.
    out += body + end;
    ++counts_.duplicated;
  }
  out += body + end;
}

// A line ends at LF, or at a CR with no LF after it. With all set, the rest goes out as well, even
// one waiting on its CR.
std::string ImpairStage::takeCompleteLines(bool all) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < unfinished_.size(); ++i) {
    const char c = unfinished_[i];
    bool ends = c == '\n';
    if (c == '\r') {
      if (i + 1 == unfinished_.size()) break;  // an LF may follow in the next bytes
      ends = unfinished_[i + 1] != '\n';
    }
    if (ends) {
      impairLine(std::string_view(unfinished_).substr(start, i + 1 - start), out);
      start = i + 1;
    }
  }
  unfinished_.erase(0, start);
  if (all && !unfinished_.empty()) {
    impairLine(unfinished_, out);
    unfinished_.clear();
  }
  return out;
}

ImpairedBytes ImpairStage::apply(std::string_view bytes) {
  unfinished_.append(bytes);
  held_ += takeCompleteLines(false);
  ImpairedBytes result;
  // With burstEpochs 3, two calls return nothing and the third returns all three departures; with
  // 1, each call passes straight on.
  if (++heldDepartures_ < settings_.burstEpochs) return result;
  if (settings_.burstEpochs > 1) ++counts_.bursts;
  heldDepartures_ = 0;
  result.bytes = std::move(held_);
  held_.clear();
  if (settings_.jitterMs > 0) {
    result.delay = std::chrono::milliseconds(random_() % (settings_.jitterMs + 1));
    if (result.delay.count() > 0) ++counts_.delayed;
  }
  return result;
}

// Gives out a part-filled burst without counting it or adding delay; the generator and the counts
// run on into the next pass.
std::string ImpairStage::flush() {
  held_ += takeCompleteLines(true);
  heldDepartures_ = 0;
  std::string out = std::move(held_);
  held_.clear();
  return out;
}
