// The satellite sentences: GSA (satellites used and dilutions) and GSV (satellites in view).
#pragma once

#include <array>
#include <cstdint>

#include "nmea/pattern_message.h"

class GsaMessage : public PatternMessage<GsaMessage> {
 public:
  GsaMessage() : PatternMessage("GSA") {}

  int selectionMode = 0;                        // "M" Manual 1, "A" Automatic 2
  int fixType = 0;                              // 1 no fix, 2 two-dimensional, 3 three-dimensional
  std::array<std::int32_t, 12> satelliteIds{};  // PRN numbers; 0 is an empty field
  double positionDilution = 0.0;
  double horizontalDilution = 0.0;
  double verticalDilution = 0.0;
  std::int32_t systemId = 0;  // tail, NMEA 4.1: 1 GPS, 2 GLONASS, ...

  template <class V>
  void fields(V& v) {
    v.check(18);
    v.letterCode(1, selectionMode, "MA");
    v.numberCode(2, fixType, 3);
    for (int i = 0; i < 12; ++i) v.blankZero(3 + i, satelliteIds[i]);
    v(15, positionDilution);
    v(16, horizontalDilution);
    v(17, verticalDilution);
    v.tail([&] { v(18, "systemId", systemId); });
  }
  // Read with its tail, the sentence is described.
  void describeWithTailTo(std::string& out) const override;
};

// One satellite of a GSV sentence; a signal-to-noise ratio of -1 stands for an empty field.
class SatelliteInView {
 public:
  std::int32_t id = 0;
  std::int32_t elevation = 0;  // degrees
  std::int32_t azimuth = 0;    // degrees
  std::int32_t signalToNoise = -1;

  void clear() { *this = SatelliteInView(); }
  void decode(int first, const NmeaSentence& sentence);
  void decode(int first, const FieldReader& reader);
  void encode(NmeaSentence& sentence) const;

  bool operator==(const SatelliteInView&) const = default;
};

// A set of up to three GSV sentences fills the twelve records, four per message number; each
// sentence overwrites only the records of its own number. Hand-written: its optional tail, the
// signal ID of NMEA 4.1, follows the last satellite, wherever that is.
class GsvMessage : public NmeaMessage {
 public:
  GsvMessage() : NmeaMessage("GSV") {}

  std::int32_t totalMessages = 0;
  std::int32_t messageNumber = 0;
  std::int32_t satellitesInView = 0;
  std::array<SatelliteInView, 12> satellites;
  // Tail: the field of the signal ID, 0 when the sentence has none.
  int signalField = 0;
  std::int32_t signalId = 0;
  static constexpr int kChecksumField = 20;

  // The field of a signal ID in a GSV sentence with that many data fields, or 0: three head
  // fields and four per satellite leave one over.
  static int signalFieldOf(int dataFields) {
    return dataFields > 3 && (dataFields - 3) % 4 == 1 ? dataFields : 0;
  }

  void clear() override;
  // A message number outside 1 to 3 has no records in the array: its satellites are ignored.
  bool decodeFrom(FieldReader& reader) override;
  void list(const FieldReader& reader, std::vector<NamedField>& out) const override;
  void describeWithTailTo(std::string& out) const override;
  // Only the address field and the checksum.
  bool encode(NmeaSentence& sentence) const override;
};
