// The text of one NMEA 0183 sentence: fields, checksum, reading values and building text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nmea/field_text.h"
#include "nmea/nmea_time.h"
#include "nmea/nmea_values.h"

// Fields are numbered from the second character on: field 0 is the address field, field n
// starts after the n-th "," or "*". A field ends at a separator, a zero byte or the end of the
// text; CR and LF are no separators, so the checksum field keeps the line end. The text holds
// bytes exactly as received; nothing reads past its end.
class NmeaSentence {
 public:
  NmeaSentence() = default;

  std::string fieldAt(int n) const;
  // The same field without a copy; valid until the text changes.
  std::string_view fieldView(int n) const;
  // Number of "," between index 1 and the first "*" (or the end).
  int dataFieldCount() const;
  // XOR of the bytes from index 1 up to the first "*", CR or LF.
  std::uint8_t computeChecksum() const;
  // Unset when field n is empty, No when it holds the computed checksum, Yes when it differs:
  // Yes means the checksum is bad.
  NmeaFlag checksumStateAt(int n) const;

  NmeaFlag flagAt(int n) const { return flagOf(fieldView(n)); }
  LatHemisphere latHemisphereAt(int n) const { return latHemisphereOf(fieldView(n)); }
  LonHemisphere lonHemisphereAt(int n) const { return lonHemisphereOf(fieldView(n)); }
  SteerSide sideAt(int n) const { return sideOf(fieldView(n)); }
  SpeedReference speedReferenceAt(int n) const { return speedReferenceOf(fieldView(n)); }
  TransducerKind transducerKindAt(int n) const { return transducerKindOf(fieldView(n)); }
  RadioMode radioModeAt(int n) const { return radioModeOf(fieldView(n)); }
  double realAt(int n) const { return realOf(fieldView(n)); }
  std::int32_t integerAt(int n) const { return integerOf(fieldView(n)); }
  // Today's local date at the field's hhmmss; the current time when the field is shorter.
  NmeaTime timeAt(int n) const { return timeOfDayFrom(fieldView(n)); }

  void assign(std::string_view text) { sentenceText_.assign(text); }
  void assign(const NmeaSentence& other) { sentenceText_ = other.sentenceText_; }
  // Trades the text with other, storage and all.
  void swapText(std::string& other) { sentenceText_.swap(other); }

  // Each append adds "," and the value's written form; Unset values leave an empty field.
  void append(TransducerKind value);
  void append(NmeaTime value);  // "%H%M%S" in local time
  void append(LatHemisphere value);
  void append(NmeaFlag value);
  // Value objects write their own fields, separators included.
  void append(const GeoPosition& value);
  void append(const LatitudeValue& value);
  void append(const LongitudeValue& value);
  void append(LonHemisphere value);
  void append(RadioMode value);
  void append(std::int32_t value);  // "%d"
  void append(double value);        // "%.3f"
  void append(std::string_view text);

  // Appends "*", the checksum as two upper-case hex digits, CR and LF.
  void finish();

  std::string sentenceText() const { return sentenceText_; }
  const std::string& text() const { return sentenceText_; }

 private:
  std::string sentenceText_;
};
