/*
 * Decodes one sentence with the AIS, the modern or the catalogue's decoder, as the switches stand
 * at that moment, and remembers which one did it. The accessors then answer from that decoder, so
 * their results belong to the latest decode call and change with the next.
 */
#include "receive/received_sentence_decoder.h"

#include "ais/ais_descriptions.h"
#include "nmea/checksum_verdict.h"

ReceivedSentenceDecoder::ReceivedSentenceDecoder(const DecodingSwitches* switches)
    : switches_(switches) {}

bool ReceivedSentenceDecoder::decode(std::string_view piece) {
  refusal_.clear();
  aisUsed_ = false;
  // Read once and kept, so that a switch changed after the decode does not make lastError or
  // description ask the other decoder.
  modernUsed_ = switches_ != nullptr && switches_->modern.load(std::memory_order_relaxed);
  aisMessageType_ = 0;
  bool decoded = false;
  const std::string* reason = nullptr;
  if (modernUsed_ && isAisSentence(piece)) {
    decoded = decodeAis(piece);
    reason = &aisText_;
  } else if (modernUsed_) {
    decoded = modern_.decode(piece);
    reason = &modern_.lastError();
  } else {
    framed_.assign(piece).append("\r\n");
    decoded = catalogue_.setText(framed_).decode();
    reason = &catalogue_.lastError();
  }
  // Plain decoding failures stay silent here; a refusal text needs the switch and a piece that
  // isFramedLine accepts.
  if (!decoded && switches_ != nullptr && switches_->showRefused.load(std::memory_order_relaxed) &&
      isFramedLine(piece)) {
    refusal_.assign("Refused, checksum ")
        .append(checksumVerdictName(checksumVerdictOf(piece)))
        .append(": ")
        .append(*reason);
  }
  return decoded;
}

bool ReceivedSentenceDecoder::decodesAis() const {
  return switches_ != nullptr && switches_->modern.load(std::memory_order_relaxed);
}

bool ReceivedSentenceDecoder::decodeAis(std::string_view piece) {
  aisUsed_ = true;
  aisText_.clear();
  switch (ais_.decode(piece)) {
    case AisDecoder::Outcome::Message:
      aisMessageType_ = ais_.message().type;
      aisText_ = describeAisMessage(ais_.message());
      return true;
    case AisDecoder::Outcome::Fragment:
      // aisText_ was cleared above, so the description stays empty.
      return true;
    default:
      // Skips "!" and the talker: "!AIVDM" gives "VDM".
      aisText_.assign(piece.substr(3, 3)).append(", ").append(ais_.error());
      return false;
  }
}

const std::string& ReceivedSentenceDecoder::lastError() const {
  if (aisUsed_) return aisText_;
  return modernUsed_ ? modern_.lastError() : catalogue_.lastError();
}

const std::string& ReceivedSentenceDecoder::description() const {
  if (aisUsed_) return aisText_;
  return modernUsed_ ? modern_.description() : catalogue_.description();
}
