#pragma once
// Counts of what arrives, per talker and sentence type: lines, checksum verdicts, refusals by
// reason, bytes (line ends included), the rate over the last ten seconds and when a type was last
// seen; totals and the bytes that belong to no sentence. Fed on one thread (the decode thread),
// read from any other through snapshot(), which copies under a short lock.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the decoder in use judged one sentence.
struct SentenceVerdict {
  bool refused = false;
  std::string_view reason;  // the decoder's error text when refused
};

struct SentenceRow {
  std::string talker;  // "GP", "P" for proprietary sentences
  std::string type;    // "GGA"; for proprietary sentences the rest of the address ("GRME")
  std::uint64_t count = 0;
  std::uint64_t checksumInvalid = 0;
  std::uint64_t checksumMissing = 0;
  std::uint64_t refused = 0;
  std::map<std::string, std::uint64_t> refusedBy;  // reason -> count
  std::uint64_t bytes = 0;                         // line ends included
  std::optional<double> rateHz;                    // over the last 10 s, or the run when shorter
  std::chrono::steady_clock::duration sinceLastSeen{};
};

struct StatisticsSnapshot {
  std::vector<SentenceRow> rows;  // by talker, then type
  std::uint64_t totalLines = 0;
  std::uint64_t totalBytes = 0;
  std::uint64_t nonNmeaBytes = 0;
  std::map<int, std::uint64_t> aisMessages;  // AIS message type -> completed messages
};

class SentenceStatistics {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr auto kRateWindow = std::chrono::seconds(10);

  // The run starts at now(); withRates false leaves every rateHz empty (a file has no time).
  explicit SentenceStatistics(Now now = Clock::now, bool withRates = true);

  // Bytes read, before they are cut into lines.
  void countArrived(std::size_t bytes);
  // Bytes read but not yet part of a finished line (the line assembler's pending size).
  void setPending(std::size_t bytes);
  // One finished line, without its end; every sentence of it follows through countSentence.
  void countLine(std::string_view line);
  // One "$" piece of the last counted line (or the whole of a "!" line), as judged.
  void countSentence(std::string_view sentence, SentenceVerdict verdict);
  // One AIS message completed, of its message type.
  void countAisMessage(int type);
  // A run of line-end bytes; they belong to the last sentence of the line they end.
  void countLineEnd(std::size_t bytes, bool endsCountedLine);
  // One UBX frame found among the bytes: a row of talker "UBX" and its message's name
  // ("NAV-PVT"); a wrong checksum counts as checksumInvalid, a refused frame as refused.
  void countUbxFrame(std::string_view message, std::size_t bytes, bool checksumValid,
                     SentenceVerdict verdict);

  StatisticsSnapshot snapshot() const;

 private:
  static constexpr int kBucketsPerSecond = 10;
  static constexpr int kBuckets = 10 * kBucketsPerSecond;

  struct Tally {
    SentenceRow row;
    Clock::time_point lastSeen;
    std::array<std::uint64_t, kBuckets> buckets{};
    std::array<std::int64_t, kBuckets> bucketIndex{};
  };

  std::int64_t bucketOf(Clock::time_point time) const;
  // Counts one item of bytes in the row of key, under the lock.
  Tally& countInRow(const std::pair<std::string, std::string>& key, std::size_t bytes,
                    SentenceVerdict verdict, Clock::time_point time);

  Now now_;
  bool withRates_;
  Clock::time_point start_;
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Tally> tallies_;
  Tally* lastTally_ = nullptr;
  std::uint64_t arrived_ = 0;
  std::uint64_t pending_ = 0;
  std::uint64_t rowBytes_ = 0;
  std::uint64_t totalLines_ = 0;
  std::map<int, std::uint64_t> aisMessages_;
};

// The talker and type of a sentence's address ("$GPGGA,..." -> {"GP", "GGA"}); nullopt when the
// address is too short or holds other than letters and digits.
std::optional<std::pair<std::string, std::string>> talkerAndTypeOf(std::string_view sentence);
