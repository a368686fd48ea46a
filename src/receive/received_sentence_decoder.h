#pragma once
// How the decode thread decodes a received sentence: with the catalogue's decoder as it is (the
// default) or with the modern layer, and whether a refused sentence is reported. The switches
// may change while the thread runs; each sentence is decoded as they stand when it arrives.

#include <atomic>
#include <string>
#include <string_view>

#include "ais/ais_decoder.h"
#include "nmea/modern_decoder.h"
#include "nmea/nmea_decoder.h"

struct DecodingSwitches {
  std::atomic<bool> modern{false};
  std::atomic<bool> showRefused{false};
};

class ReceivedSentenceDecoder {
 public:
  // Without switches: the catalogue's decoder, refused sentences not reported.
  explicit ReceivedSentenceDecoder(const DecodingSwitches* switches = nullptr);

  // piece: a "$"-started sentence without its line end, or with the modern decoding an AIS
  // sentence ("!AIVDM"). True when it was decoded (an AIS fragment that joined is decoded,
  // with an empty description until its message completes).
  bool decode(std::string_view piece);
  // True when AIS sentences are decoded (the modern decoding).
  bool decodesAis() const;
  // The message type of the AIS message the last sentence completed, else 0.
  int aisMessageType() const { return aisMessageType_; }
  // The AIS message the last sentence completed, else nullptr.
  const AisMessage* aisMessage() const { return aisMessageType_ > 0 ? &ais_.message() : nullptr; }
  // Of the last decoded sentence.
  const std::string& description() const;
  // Why the last sentence was refused, by the decoder that judged it.
  const std::string& lastError() const;
  // After a refused sentence, when refused sentences are reported: its verdict and reason
  // ("Refused, checksum invalid: GGA, Invalid Checksum"); otherwise empty.
  const std::string& refusal() const { return refusal_; }

 private:
  bool decodeAis(std::string_view piece);

  const DecodingSwitches* switches_;
  bool modernUsed_ = false;
  bool aisUsed_ = false;
  NmeaDecoder catalogue_;
  ModernDecoder modern_;
  AisDecoder ais_;
  int aisMessageType_ = 0;
  std::string aisText_;  // the description or the reason of the last AIS sentence
  std::string framed_;
  std::string refusal_;
};
