// A sentence type lists its fields once, in one member template
//
//   template <class V> void fields(V& v) { v.check(7); v(1, bearingTrue); v.literal("T"); ... }
//
// and the visitors below walk that list to clear, decode and encode the type. The calls name
// the field number to read (ignored when writing) and the member; the member's type picks the
// kind. Calls are made in the written order; literal() items are written but never read.
//
// Kinds by member type, with v(n, member):
//   std::string        text as it stands                       text unchanged
//   double             realAt                                   "%.3f"
//   std::int32_t       integerAt                                "%d"
//   std::int16_t       integerAt, low 16 bits                   "%d"
//   std::uint16_t      integerAt, low 16 bits                   "%d"
//   NmeaFlag, LatHemisphere, LonHemisphere, SteerSide,
//   SpeedReference, TransducerKind, RadioMode  their letters    the letter or ""
//   GeoPosition        four fields from n: lat, N/S, lon, E/W   "%07.2f", N/S, "%08.2f", E/W
//   a record R         R::fields(v, n): the record's fields from its first field n
// Special kinds have their own calls; see the visitors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "nmea/field_text.h"
#include "nmea/nmea_message.h"
#include "nmea/nmea_sentence.h"
#include "nmea/nmea_time.h"
#include "nmea/nmea_values.h"

// A record type: template <class V> void fields(V& v, int first).
template <class R, class V>
concept FieldRecord = requires(R& record, V& visitor) {
  record.fields(visitor, 0);
};

// Finds each field of one sentence in a single pass and computes its checksum on the way.
class FieldReader {
 public:
  explicit FieldReader(const NmeaSentence& sentence);

  std::string_view field(int n) const {
    // The usual case, inline: a field of the index ends right before the next one's start.
    if (static_cast<unsigned>(n) < static_cast<unsigned>(cutFields_)) {
      return std::string_view(text_.data() + starts_[n], starts_[n + 1] - 1 - starts_[n]);
    }
    return scannedField(n);
  }
  // As NmeaSentence::checksumStateAt, from the indexed text.
  NmeaFlag checksumStateAt(int n) const;
  int dataFieldCount() const { return dataFieldCount_; }

  // Checks are made by FieldCheckFinder before anything is read.
  void check(int) {}
  void checkRequired(int) {}

  void operator()(int n, std::string& member) { member.assign(field(n)); }
  void operator()(int n, double& member) { member = realAt(n); }
  void operator()(int n, std::int32_t& member) { member = integerOf(field(n)); }
  void operator()(int n, std::int16_t& member) {
    member = static_cast<std::int16_t>(integerOf(field(n)));
  }
  void operator()(int n, std::uint16_t& member) {
    member = static_cast<std::uint16_t>(integerOf(field(n)));
  }
  void operator()(int n, NmeaFlag& member) { member = flagOf(field(n)); }
  void operator()(int n, LatHemisphere& member) { member = latHemisphereOf(field(n)); }
  void operator()(int n, LonHemisphere& member) { member = lonHemisphereOf(field(n)); }
  void operator()(int n, SteerSide& member) { member = sideOf(field(n)); }
  void operator()(int n, SpeedReference& member) { member = speedReferenceOf(field(n)); }
  void operator()(int n, TransducerKind& member) { member = transducerKindOf(field(n)); }
  void operator()(int n, RadioMode& member) { member = radioModeOf(field(n)); }
  void operator()(int n, GeoPosition& member) {
    member.latitude.set(realAt(n), field(n + 1));
    member.longitude.set(realAt(n + 2), field(n + 3));
  }
  template <class R>
  requires FieldRecord<R, FieldReader>
  void operator()(int first, R& record) { record.fields(*this, first); }

  // A UTC field held twice: its text, and the time of day read from it.
  void utc(int n, std::string& text, NmeaTime& time) {
    text.assign(field(n));
    time = timeOfDayFrom(text);
  }
  // As utc(), the time read by the hhmmss rule of the time sentences.
  void utcClock(int n, std::string& text, NmeaTime& time) {
    text.assign(field(n));
    time = clockTimeFrom(text);
  }
  void literal(std::string_view) {}
  // A one-letter code: letters[i] reads as i + 1, any other text as 0.
  void letterCode(int n, int& member, std::string_view letters) {
    std::string_view text = field(n);
    member = 0;
    if (text.size() != 1) return;
    std::size_t at = letters.find(text[0]);
    if (at != std::string_view::npos) member = static_cast<int>(at) + 1;
  }
  // An integer code from 1 to highest; any other value reads as 0, written as "".
  void numberCode(int n, int& member, int highest) {
    int value = integerOf(field(n));
    member = (value >= 1 && value <= highest) ? value : 0;
  }
  // An integer written as "" when it is 0.
  void blankZero(int n, std::int32_t& member) { member = integerOf(field(n)); }
  // Hexadecimal both ways ("%04lX"); 16-bit members keep the low 16 bits.
  void hex(int n, std::uint32_t& member) { member = hexValue(field(n)); }
  void hex(int n, std::uint16_t& member) {
    member = static_cast<std::uint16_t>(hexValue(field(n)));
  }
  // Read as a decimal integer, written as hexadecimal ("%04lX").
  void decimalAsHex(int n, std::uint16_t& member) {
    member = static_cast<std::uint16_t>(integerOf(field(n)));
  }
  // Read as an integer, held and written as a real.
  void integerAsReal(int n, double& member) { member = integerOf(field(n)); }

 private:
  static constexpr int kIndexedFields = 48;

  double realAt(int n) const { return realOf(field(n), text_.data() + text_.size()); }
  // Fields the index cannot cut out alone: beyond it, or in a text with zero bytes.
  std::string_view scannedField(int n) const;

  std::string_view text_;
  // Index of the first character of each field; fields beyond the index are scanned for.
  // After the last indexed field, the end of the text plus one when the index holds them all.
  // The index pass may write one block's separators beyond the index before it drops them.
  std::uint32_t starts_[kIndexedFields + 16];
  int indexed_ = 0;
  // The fields that field() cuts from the index alone: 0 when zero bytes may end fields early.
  int cutFields_ = 0;
  int dataFieldCount_ = 0;
  std::uint8_t checksum_ = 0;
  bool zeroByte_ = false;  // a zero byte ends its field early: fields must then be scanned
};

// Base of the visitors that act on the check items only: every other item is ignored.
class CheckItemsOnly {
 public:
  template <class... Items>
  void operator()(Items&&...) {}
  template <class... Items>
  void utc(Items&&...) {}
  template <class... Items>
  void utcClock(Items&&...) {}
  void literal(std::string_view) {}
  template <class... Items>
  void letterCode(Items&&...) {}
  template <class... Items>
  void numberCode(Items&&...) {}
  template <class... Items>
  void blankZero(Items&&...) {}
  template <class... Items>
  void hex(Items&&...) {}
  template <class... Items>
  void decimalAsHex(Items&&...) {}
  template <class... Items>
  void integerAsReal(Items&&...) {}
};

// Runs only the check items of a list, so that a refused sentence leaves every field as it was.
class FieldCheckFinder : public CheckItemsOnly {
 public:
  explicit FieldCheckFinder(const FieldReader& reader) : reader_(reader) {}

  // The reason of a refused checksum, or nullptr.
  const char* failure() const { return failure_; }

  // The check field: a checksum there that differs from the computed one refuses the sentence.
  void check(int n) {
    if (reader_.checksumStateAt(n) == NmeaFlag::Yes) failure_ = "Invalid Checksum";
  }
  // As check(), and a sentence without checksum there is refused too.
  void checkRequired(int n) {
    NmeaFlag state = reader_.checksumStateAt(n);
    if (state == NmeaFlag::Yes) failure_ = "Invalid Checksum";
    if (state == NmeaFlag::Unset) failure_ = "Missing Checksum";
  }

 private:
  const FieldReader& reader_;
  const char* failure_ = nullptr;
};

// Finds the field number of a list's check item; 0 when the list has none.
class CheckFieldLocator : public CheckItemsOnly {
 public:
  void check(int n) { field_ = n; }
  void checkRequired(int n) { field_ = n; }
  int field() const { return field_; }

 private:
  int field_ = 0;
};

// Appends every item of the list to a sentence in its written form.
class FieldWriter {
 public:
  explicit FieldWriter(NmeaSentence& sentence) : sentence_(sentence) {}

  void check(int) {}
  void checkRequired(int) {}

  void operator()(int, const std::string& member) { sentence_.append(std::string_view(member)); }
  void operator()(int, double member) { sentence_.append(member); }
  void operator()(int, std::int32_t member) { sentence_.append(member); }
  void operator()(int, std::int16_t member) { sentence_.append(std::int32_t{member}); }
  void operator()(int, std::uint16_t member) { sentence_.append(std::int32_t{member}); }
  void operator()(int, NmeaFlag member) { sentence_.append(member); }
  void operator()(int, LatHemisphere member) { sentence_.append(member); }
  void operator()(int, LonHemisphere member) { sentence_.append(member); }
  void operator()(int, SteerSide member) { sentence_.append(letterOf(member)); }
  void operator()(int, SpeedReference member) { sentence_.append(letterOf(member)); }
  void operator()(int, TransducerKind member) { sentence_.append(member); }
  void operator()(int, RadioMode member) { sentence_.append(member); }
  void operator()(int, const GeoPosition& member) { sentence_.append(member); }
  template <class R>
  requires FieldRecord<R, FieldWriter>
  void operator()(int first, R& record) { record.fields(*this, first); }

  void utc(int, const std::string& text, NmeaTime) { sentence_.append(std::string_view(text)); }
  void utcClock(int, const std::string& text, NmeaTime) {
    sentence_.append(std::string_view(text));
  }
  void literal(std::string_view text) { sentence_.append(text); }
  void letterCode(int, int member, std::string_view letters) {
    if (member >= 1 && static_cast<std::size_t>(member) <= letters.size()) {
      sentence_.append(letters.substr(static_cast<std::size_t>(member) - 1, 1));
    } else {
      sentence_.append(std::string_view());
    }
  }
  void numberCode(int n, int member, int) { blankZero(n, member); }
  void blankZero(int, std::int32_t member) {
    if (member == 0) {
      sentence_.append(std::string_view());
    } else {
      sentence_.append(member);
    }
  }
  void hex(int, std::uint32_t member);
  void hex(int, std::uint16_t member) { hex(0, std::uint32_t{member}); }
  void decimalAsHex(int, std::uint16_t member) { hex(0, std::uint32_t{member}); }
  void integerAsReal(int, double member) { sentence_.append(member); }

 private:
  NmeaSentence& sentence_;
};

// Resets every listed member to zero, empty or Unset; times of day keep their value.
class FieldClearer {
 public:
  void check(int) {}
  void checkRequired(int) {}

  void operator()(int, std::string& member) { member.clear(); }
  template <class T>
  requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void operator()(int, T& member) {
    member = T{};
  }
  void operator()(int, GeoPosition& member) { member.clear(); }
  template <class R>
  requires FieldRecord<R, FieldClearer>
  void operator()(int first, R& record) { record.fields(*this, first); }

  void utc(int, std::string& text, NmeaTime&) { text.clear(); }
  void utcClock(int, std::string& text, NmeaTime&) { text.clear(); }
  void literal(std::string_view) {}
  void letterCode(int, int& member, std::string_view) { member = 0; }
  void numberCode(int, int& member, int) { member = 0; }
  void blankZero(int, std::int32_t& member) { member = 0; }
  template <class T>
  void hex(int, T& member) {
    member = 0;
  }
  void decimalAsHex(int, std::uint16_t& member) { member = 0; }
  void integerAsReal(int, double& member) { member = 0.0; }
};

// Shared code of every type, run from T::fields. Checksum refusals leave the fields untouched.
template <class T>
bool decodeFields(T& message, const NmeaSentence& sentence) {
  FieldReader reader(sentence);
  FieldCheckFinder finder(reader);
  message.fields(finder);
  if (finder.failure() != nullptr) {
    message.setError(finder.failure());
    return false;
  }
  message.fields(reader);
  return true;
}

template <class T>
void encodeFields(const T& message, NmeaSentence& sentence) {
  FieldWriter writer(sentence);
  // The writer only reads the members; fields() is one list for reading and writing.
  const_cast<T&>(message).fields(writer);
}

template <class T>
void clearFields(T& message) {
  FieldClearer clearer;
  message.fields(clearer);
}

// Record types (fields(v, first)) use these for their own clear, decode and encode.
template <class R>
void clearRecord(R& record) {
  FieldClearer clearer;
  record.fields(clearer, 0);
}
template <class R>
void decodeRecord(R& record, int first, const NmeaSentence& sentence) {
  FieldReader reader(sentence);
  record.fields(reader, first);
}
template <class R>
void encodeRecord(const R& record, NmeaSentence& sentence) {
  FieldWriter writer(sentence);
  const_cast<R&>(record).fields(writer, 0);
}

// The usual sentence type: clear, decode and encode all run from T::fields.
template <class T>
class PatternMessage : public NmeaMessage {
 public:
  using NmeaMessage::NmeaMessage;

  void clear() override { clearFields(self()); }
  bool decode(const NmeaSentence& sentence) override { return decodeFields(self(), sentence); }
  int checksumField() const override {
    CheckFieldLocator locator;
    const_cast<T&>(static_cast<const T&>(*this)).fields(locator);
    return locator.field();
  }
  bool encode(NmeaSentence& sentence) const override {
    NmeaMessage::encode(sentence);
    encodeFields(static_cast<const T&>(*this), sentence);
    sentence.finish();
    return true;
  }

 private:
  T& self() { return static_cast<T&>(*this); }
};
