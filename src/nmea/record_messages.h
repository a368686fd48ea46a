// Sentences made of repeated records: XDR and SFI (variable numbers of groups), LCD, GLC, DCN,
// OLN and RSD (fixed numbers), and the almanac ALM (hexadecimal fields).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nmea/pattern_message.h"
#include "nmea/record_types.h"

// Transducer measurements, four fields each, up to the first group without a measurement.
class XdrMessage : public NmeaMessage {
 public:
  XdrMessage() : NmeaMessage("XDR") {}

  std::vector<TransducerReading> readings;

  void clear() override { readings.clear(); }
  // No checksum test; never fails.
  bool decodeFrom(FieldReader& reader) override;
  bool encode(NmeaSentence& sentence) const override;
};

// Scanning frequencies: up to six frequency and mode pairs; the checksum follows the last one.
class SfiMessage : public NmeaMessage {
 public:
  SfiMessage() : NmeaMessage("SFI") {}

  double totalSentences = 0.0;
  double sentenceNumber = 0.0;
  std::array<ScanChannel, 6> channels;

  void clear() override;
  // Pairs beyond the sixth are not kept.
  bool decodeFrom(FieldReader& reader) override;
  // Always six pairs, cleared ones included.
  bool encode(NmeaSentence& sentence) const override;
};

class LcdMessage : public PatternMessage<LcdMessage> {
 public:
  LcdMessage() : PatternMessage("LCD") {}

  std::int32_t groupRepetitionInterval = 0;
  std::array<LoranSignalQuality, 6> stations;  // master, then secondaries 1 to 5

  template <class V>
  void fields(V& v) {
    v.check(14);
    v(1, groupRepetitionInterval);
    for (int i = 0; i < 6; ++i) v(2 + 2 * i, stations[i]);
  }
};

class GlcMessage : public PatternMessage<GlcMessage> {
 public:
  GlcMessage() : PatternMessage("GLC") {}

  std::int32_t groupRepetitionInterval = 0;
  std::array<LoranTdReading, 6> readings;  // master, then time differences 1 to 5

  template <class V>
  void fields(V& v) {
    v.check(14);
    v(1, groupRepetitionInterval);
    for (int i = 0; i < 6; ++i) v(2 + 2 * i, readings[i]);
  }
};

class DcnMessage : public PatternMessage<DcnMessage> {
 public:
  DcnMessage() : PatternMessage("DCN") {}

  std::int32_t chainId = 0;
  std::array<DeccaLineReading, 3> lines;  // red, green, purple
  NmeaFlag redNavigationUse = NmeaFlag::Unset;
  NmeaFlag greenNavigationUse = NmeaFlag::Unset;
  NmeaFlag purpleNavigationUse = NmeaFlag::Unset;
  double positionUncertainty = 0.0;
  int fixDataBasis = 0;  // 1, 2 or 3

  template <class V>
  void fields(V& v) {
    v.check(17);
    v(1, chainId);
    for (int i = 0; i < 3; ++i) v(2 + 3 * i, lines[i]);
    v(11, redNavigationUse);
    v(12, greenNavigationUse);
    v(13, purpleNavigationUse);
    v(14, positionUncertainty);
    v.literal("N");
    v.numberCode(16, fixDataBasis, 3);
  }
};

class OlnMessage : public PatternMessage<OlnMessage> {
 public:
  OlnMessage() : PatternMessage("OLN") {}

  std::array<OmegaPairReading, 3> pairs;

  template <class V>
  void fields(V& v) {
    v.check(10);
    for (int i = 0; i < 3; ++i) v(1 + 3 * i, pairs[i]);
  }
};

class RsdMessage : public PatternMessage<RsdMessage> {
 public:
  RsdMessage() : PatternMessage("RSD") {}

  std::array<RadarOrigin, 2> origins;
  double cursorRange = 0.0;
  double cursorBearing = 0.0;
  double rangeScale = 0.0;
  std::string rangeUnit;
  int displayRotation = 0;  // "C" course-up 1, "H" head-up 2, "N" north-up 3

  template <class V>
  void fields(V& v) {
    v.check(14);
    v(1, origins[0]);
    v(5, origins[1]);
    v(9, cursorRange);
    v(10, cursorBearing);
    v(11, rangeScale);
    v(12, rangeUnit);
    v.letterCode(13, displayRotation, "CHN");
  }
};

class AlmMessage : public PatternMessage<AlmMessage> {
 public:
  AlmMessage() : PatternMessage("ALM") {}

  std::uint16_t totalMessages = 0;
  std::uint16_t messageNumber = 0;
  std::uint16_t satelliteId = 0;
  std::uint16_t gpsWeek = 0;
  std::uint16_t health = 0;
  std::uint16_t eccentricity = 0;
  std::uint16_t referenceTime = 0;
  std::uint16_t inclination = 0;
  std::uint16_t rightAscensionRate = 0;
  std::uint32_t semiMajorAxisRoot = 0;
  std::uint32_t argumentOfPerigee = 0;
  std::uint32_t ascensionNodeLongitude = 0;
  std::uint32_t meanAnomaly = 0;
  std::uint16_t clockF0 = 0;
  std::uint16_t clockF1 = 0;

  template <class V>
  void fields(V& v) {
    v.check(16);
    v(1, totalMessages);
    v(2, messageNumber);
    v(3, satelliteId);
    v(4, gpsWeek);
    v.hex(5, health);
    v.hex(6, eccentricity);
    v.hex(7, referenceTime);
    v.hex(8, inclination);
    v.hex(9, rightAscensionRate);
    v.hex(10, semiMajorAxisRoot);
    v.hex(11, argumentOfPerigee);
    v.hex(12, ascensionNodeLongitude);
    v.hex(13, meanAnomaly);
    v.hex(14, clockF0);
    v.hex(15, clockF1);
  }
};
