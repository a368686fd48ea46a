#include "receive/received_sentence_decoder.h"

#include "nmea/checksum_verdict.h"

ReceivedSentenceDecoder::ReceivedSentenceDecoder(const DecodingSwitches* switches)
    : switches_(switches) {}

bool ReceivedSentenceDecoder::decode(std::string_view piece) {
  refusal_.clear();
  modernUsed_ = switches_ != nullptr && switches_->modern.load(std::memory_order_relaxed);
  bool decoded = false;
  const std::string* reason = nullptr;
  if (modernUsed_) {
    decoded = modern_.decode(piece);
    reason = &modern_.lastError();
  } else {
    framed_.assign(piece).append("\r\n");
    decoded = catalogue_.setText(framed_).decode();
    reason = &catalogue_.lastError();
  }
  if (!decoded && switches_ != nullptr && switches_->showRefused.load(std::memory_order_relaxed) &&
      isFramedLine(piece)) {
    refusal_.assign("Refused, checksum ")
        .append(checksumVerdictName(checksumVerdictOf(piece)))
        .append(": ")
        .append(*reason);
  }
  return decoded;
}

const std::string& ReceivedSentenceDecoder::lastError() const {
  return modernUsed_ ? modern_.lastError() : catalogue_.lastError();
}

const std::string& ReceivedSentenceDecoder::description() const {
  return modernUsed_ ? modern_.description() : catalogue_.description();
}
