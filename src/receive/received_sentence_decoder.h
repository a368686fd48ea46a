#pragma once
// How the decode thread decodes a received sentence: with the catalogue's decoder as it is (the
// default) or with the modern layer, and whether a refused sentence is reported. The switches
// may change while the thread runs; each sentence is decoded as they stand when it arrives.

#include <atomic>
#include <string>
#include <string_view>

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

  // piece: a "$"-started sentence without its line end. True when it was decoded.
  bool decode(std::string_view piece);
  // Of the last decoded sentence.
  const std::string& description() const;
  // Why the last sentence was refused, by the decoder that judged it.
  const std::string& lastError() const;
  // After a refused sentence, when refused sentences are reported: its verdict and reason
  // ("Refused, checksum invalid: GGA, Invalid Checksum"); otherwise empty.
  const std::string& refusal() const { return refusal_; }

 private:
  const DecodingSwitches* switches_;
  bool modernUsed_ = false;
  NmeaDecoder catalogue_;
  ModernDecoder modern_;
  std::string framed_;
  std::string refusal_;
};
