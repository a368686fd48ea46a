/*
 * Takes each line through checksum, envelope, fragment joining and field decoding, and stops at
 * the first step that fails. Later steps rely on the earlier ones, and error_ gets the reason for
 * each refusal.
 */
#include "ais/ais_decoder.h"

#include "nmea/checksum_verdict.h"

AisDecoder::Outcome AisDecoder::decode(std::string_view line) {
  if (!isAisSentence(line)) return Outcome::NotAis;
  error_.clear();
  if (checksumVerdictOf(line) != ChecksumVerdict::Valid) {
    error_ = checksumVerdictOf(line) == ChecksumVerdict::Missing ? "Missing Checksum"
                                                                 : "Invalid Checksum";
    return Outcome::Refused;
  }
  const std::string_view wrong = readAisSentence(line, sentence_);
  if (!wrong.empty()) {
    error_.assign(wrong);
    return Outcome::Refused;
  }
  // Only Complete leaves the switch, so the joined bits are read just when a whole message is
  // there.
  switch (fragments_.offer(sentence_)) {
    case AisFragmentResult::Pending:
      return Outcome::Fragment;
    case AisFragmentResult::OutOfOrder:
      error_ = "fragment " + std::to_string(sentence_.fragment) + " of " +
               std::to_string(sentence_.fragments) + " out of sequence: message dropped";
      return Outcome::Refused;
    case AisFragmentResult::BadPayload:
      error_ = "payload not 6-bit armored: message dropped";
      return Outcome::Refused;
    case AisFragmentResult::Complete:
      break;
  }
  if (!decodeAisMessage(fragments_.completed(), message_)) {
    error_ = "message shorter than its type and MMSI";
    return Outcome::Refused;
  }
  return Outcome::Message;
}
