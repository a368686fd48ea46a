/*
 * Tallies received sentences and UBX frames per talker and type, and derives rates and the bytes
 * that no row accounts for. A finished line clears lastTally_, its sentences then point it at
 * their rows, and the line end is credited to the row it points at, so these calls must come in
 * that order. Sentences and frames share countInRow, which fills a ring of tenth-second buckets
 * that snapshot() sums. One mutex guards the counters, while the clock is read before taking it.
 */
#include "receive/sentence_statistics.h"

#include <cctype>

#include "nmea/checksum_verdict.h"

std::optional<std::pair<std::string, std::string>> talkerAndTypeOf(std::string_view sentence) {
  if (sentence.empty()) return std::nullopt;
  // The first character is dropped unchecked, so "$" and "!" sentences are split alike.
  const std::string_view body = sentence.substr(1);
  const std::string_view address = body.substr(0, body.find_first_of(",*"));
  if (address.size() < 3) return std::nullopt;
  for (const char c : address) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  }
  // "$PGRME,..." gives {"P", "GRME"}. The length check above leaves at least one character for the
  // type.
  const std::size_t talkerLength = address.front() == 'P' ? 1 : 2;
  return std::pair{std::string(address.substr(0, talkerLength)),
                   std::string(address.substr(talkerLength))};
}

SentenceStatistics::SentenceStatistics(Now now, bool withRates)
    : now_(std::move(now)), withRates_(withRates), start_(now_()) {}

std::int64_t SentenceStatistics::bucketOf(Clock::time_point time) const {
  using Bucket = std::chrono::duration<std::int64_t, std::ratio<1, kBucketsPerSecond>>;
  // Tenths of a second since start_, rounded down: 12.34 s gives bucket 123, which countInRow puts
  // in slot 23 of 100.
  return std::chrono::floor<Bucket>(time - start_).count();
}

void SentenceStatistics::countArrived(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  arrived_ += bytes;
}

void SentenceStatistics::setPending(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  pending_ = bytes;
}

void SentenceStatistics::countLine(std::string_view) {
  std::lock_guard lock(mutex_);
  ++totalLines_;
  lastTally_ = nullptr;
}

SentenceStatistics::Tally& SentenceStatistics::countInRow(
    const std::pair<std::string, std::string>& key, std::size_t bytes, SentenceVerdict verdict,
    Clock::time_point time) {
  auto [place, added] = tallies_.try_emplace(key);
  Tally& tally = place->second;
  SentenceRow& row = tally.row;
  if (added) {
    row.talker = key.first;
    row.type = key.second;
  }
  ++row.count;
  if (verdict.refused) {
    ++row.refused;
    ++row.refusedBy[std::string(verdict.reason)];
  }
  row.bytes += bytes;
  rowBytes_ += bytes;
  tally.lastSeen = time;
  const std::int64_t bucket = bucketOf(time);
  const std::size_t slot = static_cast<std::size_t>(bucket % kBuckets);
  // A slot is reused every ten seconds. When it still carries the index of an older round, its
  // count is stale and must be zeroed before this item is added.
  if (tally.bucketIndex[slot] != bucket) {
    tally.bucketIndex[slot] = bucket;
    tally.buckets[slot] = 0;
  }
  ++tally.buckets[slot];
  return tally;
}

void SentenceStatistics::countSentence(std::string_view sentence, SentenceVerdict verdict) {
  const auto key = talkerAndTypeOf(sentence);
  // Without a usable address the bytes enter no row, so snapshot() reports them as non-NMEA.
  if (!key) return;
  const Clock::time_point time = now_();
  std::lock_guard lock(mutex_);
  Tally& tally = countInRow(*key, sentence.size(), verdict, time);
  switch (checksumVerdictOf(sentence)) {
    case ChecksumVerdict::Invalid:
      ++tally.row.checksumInvalid;
      break;
    case ChecksumVerdict::Missing:
      ++tally.row.checksumMissing;
      break;
    case ChecksumVerdict::Valid:
      break;
  }
  // The pointer stays good because std::map does not move its elements on insertion and nothing
  // here erases one.
  lastTally_ = &tally;
}

void SentenceStatistics::countUbxFrame(std::string_view message, std::size_t bytes,
                                       bool checksumValid, SentenceVerdict verdict) {
  const Clock::time_point time = now_();
  std::lock_guard lock(mutex_);
  // The frame's bytes go into both arrived_ and, through countInRow, rowBytes_, so a frame leaves
  // nonNmeaBytes as it was. Passing them to countArrived too would count them twice.
  arrived_ += bytes;
  Tally& tally = countInRow({"UBX", std::string(message)}, bytes, verdict, time);
  if (!checksumValid) ++tally.row.checksumInvalid;
  // A line end after a frame belongs to no sentence.
  lastTally_ = nullptr;
}

void SentenceStatistics::countAisMessage(int type) {
  std::lock_guard lock(mutex_);
  ++aisMessages_[type];
}

void SentenceStatistics::countLineEnd(std::size_t bytes, bool endsCountedLine) {
  std::lock_guard lock(mutex_);
  if (!endsCountedLine || lastTally_ == nullptr) return;
  lastTally_->row.bytes += bytes;
  rowBytes_ += bytes;
}

StatisticsSnapshot SentenceStatistics::snapshot() const {
  const Clock::time_point time = now_();
  StatisticsSnapshot snapshot;
  std::lock_guard lock(mutex_);
  const std::int64_t current = bucketOf(time);
  const double runSeconds = std::chrono::duration<double>(time - start_).count();
  // Early in a run the divisor is the time run so far: 25 sentences after 5 s are 5 Hz, not 2.5.
  const double windowSeconds =
      std::min(runSeconds, std::chrono::duration<double>(kRateWindow).count());
  snapshot.rows.reserve(tallies_.size());
  for (const auto& [key, tally] : tallies_) {
    SentenceRow row = tally.row;
    row.sinceLastSeen = time - tally.lastSeen;
    if (withRates_) {
      std::uint64_t recent = 0;
      for (std::size_t slot = 0; slot < kBuckets; ++slot) {
        // At bucket 123 this takes indexes 24 to 123. Slots not yet used hold index 0 and a zero
        // count, so they add nothing.
        if (tally.bucketIndex[slot] > current - kBuckets) recent += tally.buckets[slot];
      }
      row.rateHz = windowSeconds > 0 ? static_cast<double>(recent) / windowSeconds : 0.0;
    }
    snapshot.rows.push_back(std::move(row));
  }
  snapshot.totalLines = totalLines_;
  snapshot.aisMessages = aisMessages_;
  snapshot.totalBytes = arrived_;
  // A tap switched on in mid-line has counted fewer arrived bytes than the line holds.
  const std::uint64_t settled = arrived_ > pending_ ? arrived_ - pending_ : 0;
  // With 500 bytes arrived, 20 pending and 450 in rows, 30 are non-NMEA. The comparisons keep the
  // unsigned subtractions from wrapping round.
  snapshot.nonNmeaBytes = settled > rowBytes_ ? settled - rowBytes_ : 0;
  return snapshot;
}
