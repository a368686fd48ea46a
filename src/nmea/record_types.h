// Small records that repeat inside a sentence. Each lists its fields once, from its first field.
#pragma once

#include <cstdint>
#include <string>

#include "nmea/field_list.h"

// Shared operations of the records: clear, decode from a first field, encode, copy.
template <class R>
class FieldRecordBase {
 public:
  void clear() { clearRecord(self()); }
  void decode(int first, const NmeaSentence& sentence) { decodeRecord(self(), first, sentence); }
  void encode(NmeaSentence& sentence) const {
    encodeRecord(static_cast<const R&>(*this), sentence);
  }
  bool operator==(const FieldRecordBase&) const = default;

 private:
  R& self() { return static_cast<R&>(*this); }
};

// One transducer measurement of an XDR sentence.
class TransducerReading : public FieldRecordBase<TransducerReading> {
 public:
  TransducerKind kind = TransducerKind::Unset;
  double measurement = 0.0;
  std::string unit;
  std::string name;

  template <class V>
  void fields(V& v, int first) {
    v(first, kind);
    v(first + 1, measurement);
    v(first + 2, unit);
    v(first + 3, name);
  }
  bool operator==(const TransducerReading&) const = default;
};

// One scanned frequency of an SFI sentence.
class ScanChannel : public FieldRecordBase<ScanChannel> {
 public:
  double frequency = 0.0;
  RadioMode mode = RadioMode::Unset;

  template <class V>
  void fields(V& v, int first) {
    v(first, frequency);
    v(first + 1, mode);
  }
  bool operator==(const ScanChannel&) const = default;
};

// Loran-C signal quality of one station (LCD).
class LoranSignalQuality : public FieldRecordBase<LoranSignalQuality> {
 public:
  std::int32_t signalToNoise = 0;
  std::int32_t envelopeToCycle = 0;

  template <class V>
  void fields(V& v, int first) {
    v(first, signalToNoise);
    v(first + 1, envelopeToCycle);
  }
  bool operator==(const LoranSignalQuality&) const = default;
};

// One Loran-C time difference (GLC).
class LoranTdReading : public FieldRecordBase<LoranTdReading> {
 public:
  double timeDifference = 0.0;
  // "A" valid 1, "B" blink warning 2, "C" cycle warning 3, "S" signal-to-noise warning 4.
  int signalStatus = 0;

  template <class V>
  void fields(V& v, int first) {
    v(first, timeDifference);
    v.letterCode(first + 1, signalStatus, "ABCS");
  }
  bool operator==(const LoranTdReading&) const = default;
};

// One Decca line of position (DCN).
class DeccaLineReading : public FieldRecordBase<DeccaLineReading> {
 public:
  std::string zoneId;
  double lineOfPosition = 0.0;
  NmeaFlag status = NmeaFlag::Unset;

  template <class V>
  void fields(V& v, int first) {
    v(first, zoneId);
    v(first + 1, lineOfPosition);
    v(first + 2, status);
  }
  bool operator==(const DeccaLineReading&) const = default;
};

// One Omega station pair (OLN).
class OmegaPairReading : public FieldRecordBase<OmegaPairReading> {
 public:
  std::string pairId;
  std::int32_t lane = 0;
  std::int32_t centilane = 0;

  template <class V>
  void fields(V& v, int first) {
    v(first, pairId);
    v(first + 1, lane);
    v(first + 2, centilane);
  }
  bool operator==(const OmegaPairReading&) const = default;
};

// One radar origin (RSD).
class RadarOrigin : public FieldRecordBase<RadarOrigin> {
 public:
  double range = 0.0;
  double bearing = 0.0;
  double variableRangeMarker = 0.0;
  double bearingLine = 0.0;

  template <class V>
  void fields(V& v, int first) {
    v(first, range);
    v(first + 1, bearing);
    v(first + 2, variableRangeMarker);
    v(first + 3, bearingLine);
  }
  bool operator==(const RadarOrigin&) const = default;
};
