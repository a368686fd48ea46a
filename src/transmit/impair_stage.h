// Faults on purpose, between any source and the port: bad checksums, dropped, truncated and
// duplicated sentences, garbage between sentences, other line ends, extra delay with jitter and
// bursts of several departures at once. Seeded: the same seed and input give the same bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

enum class LineEndChoice { AsGiven, CrLf, Lf, Cr };

struct ImpairSettings {
  double checksumPercent = 0;  // each a share of sentences, 0 to 100
  double dropPercent = 0;
  double truncatePercent = 0;
  double duplicatePercent = 0;
  double garbagePercent = 0;
  LineEndChoice lineEnd = LineEndChoice::AsGiven;
  int jitterMs = 0;     // each departure waits up to this much longer
  int burstEpochs = 1;  // departures held back and sent together
  std::uint64_t seed = 1;

  // False when nothing would change: the stage can be left out.
  bool active() const;
};

struct ImpairCounts {
  int badChecksums = 0;
  int dropped = 0;
  int truncated = 0;
  int duplicated = 0;
  int garbage = 0;
  int lineEndsChanged = 0;
  int delayed = 0;
  int bursts = 0;

  // "Impairments injected: 2 bad checksums, 1 dropped, ..."
  std::string summary() const;
};

struct ImpairedBytes {
  std::string bytes;                   // to write now (empty while a burst is held)
  std::chrono::milliseconds delay{0};  // extra wait before writing them
};

class ImpairStage {
 public:
  explicit ImpairStage(const ImpairSettings& settings);

  // One departure of a source (whole lines, or a block of a file: an unfinished last line
  // waits for the next call). A simulated receiver hands each burst here.
  ImpairedBytes apply(std::string_view bytes);
  // At the end of a pass: the held lines, the unfinished one included.
  std::string flush();

  const ImpairCounts& counts() const { return counts_; }

 private:
  bool chance(double percent);
  void impairLine(std::string_view line, std::string& out);
  std::string takeCompleteLines(bool all);

  ImpairSettings settings_;
  std::mt19937_64 random_;
  ImpairCounts counts_;
  std::string unfinished_;
  std::string held_;
  int heldDepartures_ = 0;
};
