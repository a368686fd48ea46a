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
//
// v(n, "name", member) and v.utc(n, "name", text, time) name a field: named fields are what the
// modern decoding lists (the JSON of `decode`). The later types name every field; a type of the
// original catalogue names only those of its optional tail,
//
//   v.tail([&] { v(12, "modeIndicator", modeIndicator); });
//
// the fields later editions added after the type's own. Only a reader under the last-"*" rule
// reads a tail; the writer leaves it out, so that a type writes its original sentence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "nmea/checksum_rule.h"
#include "nmea/field_index.h"
#include "nmea/field_text.h"
#include "nmea/nmea_sentence.h"
#include "nmea/nmea_time.h"
#include "nmea/nmea_values.h"

// A record type: template <class V> void fields(V& v, int first).
template <class R, class V>
concept FieldRecord = requires(R& record, V& visitor) {
  record.fields(visitor, 0);
};

// Finds each field of one sentence in a single pass. Under AtFixedField the whole text is read
// and each check item judges the checksum at its field; under AtLastStar the data end at the
// text's last "*" (at its line end when it has none), the caller has judged the checksum, and
// the optional tails are read.
class FieldReader {
 public:
  explicit FieldReader(const NmeaSentence& sentence, ChecksumRule rule = ChecksumRule::AtFixedField)
      : FieldReader(sentence.text(), rule) {}
  // Out of line: inlined, the compiler warns of the index it cannot see is built before use.
  explicit FieldReader(std::string_view text, ChecksumRule rule = ChecksumRule::AtFixedField);
  // The reader keeps views into the text: never of a temporary sentence.
  FieldReader(NmeaSentence&&, ChecksumRule = ChecksumRule::AtFixedField) = delete;

  std::string_view field(int n) const {
    // The usual case, inline: a field of the index ends right before the next one's start.
    if (static_cast<unsigned>(n) < static_cast<unsigned>(cutFields_)) {
      return std::string_view(text_.data() + index_.starts[n],
                              index_.starts[n + 1] - 1 - index_.starts[n]);
    }
    return scannedField(n);
  }
  // As NmeaSentence::checksumStateAt, from the indexed text.
  NmeaFlag checksumStateAt(int n) const;
  // Why the checksum at field n refuses the sentence ("Invalid Checksum", and with required
  // "Missing Checksum"), or nullptr. Never under AtLastStar.
  const char* checksumRefusal(int n, bool required) const {
    if (rule_ == ChecksumRule::AtLastStar) return nullptr;
    const NmeaFlag state = checksumStateAt(n);
    if (state == NmeaFlag::Yes) return "Invalid Checksum";
    if (state == NmeaFlag::Unset && required) return "Missing Checksum";
    return nullptr;
  }
  bool readsTail() const { return rule_ == ChecksumRule::AtLastStar; }
  int dataFieldCount() const {
    if (!indexBuilt_) buildIndex();
    return index_.dataFields;
  }
  // The whole text given, checksum and line end included.
  std::string_view sentenceText() const { return sentenceText_; }
  // What is read: the whole text, or under AtLastStar the data before the checksum.
  std::string_view dataText() const { return text_; }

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
  template <class Member>
  void operator()(int n, std::string_view, Member& member) {
    (*this)(n, member);
  }

  // A UTC field held twice: its text, and the time of day read from it.
  void utc(int n, std::string& text, NmeaTime& time) {
    text.assign(field(n));
    time = timeOfDayFrom(text);
  }
  void utc(int n, std::string_view, std::string& text, NmeaTime& time) { utc(n, text, time); }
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
  // The optional tail: read under AtLastStar only, left as it was otherwise.
  template <class Items>
  void tail(Items&& items) {
    if (readsTail()) items();
  }

 private:
  static constexpr int kIndexedFields = FieldIndex::kIndexedFields;

  // Under AtLastStar: the text before its last "*", or before its line end when it has none.
  static std::string_view dataOf(std::string_view text);
  double realAt(int n) const { return realOf(field(n), text_.data() + text_.size()); }
  // Fields the index cannot cut out alone: beyond it, in a text with zero bytes, or before the
  // index is built.
  std::string_view scannedField(int n) const;
  // The index is built on the first read past the address field: a proprietary sentence reads
  // nothing else, and its pass cost the original decoding 2.5 % of its instructions.
  void buildIndex() const;

  std::string_view sentenceText_;
  std::string_view text_;  // what is read: all of it, or the data before the last "*"
  ChecksumRule rule_;
  // After the last indexed start, the end of the text plus one when the index holds them all.
  mutable FieldIndex index_;
  // The fields that field() cuts from the index alone: 0 when zero bytes may end fields early,
  // and until the index is built.
  mutable int cutFields_ = 0;
  mutable bool indexBuilt_ = false;
};

// Runs read(reader) on the whole text by the original rule. The types without a fixed checksum
// field read this way under either rule: a field after the data, the checksum's included,
// reads as the original decoding has always read it.
template <class Read>
bool readWholeText(FieldReader& reader, Read read) {
  if (!reader.readsTail()) return read(reader);
  FieldReader whole(reader.sentenceText());
  return read(whole);
}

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
  template <class Items>
  void tail(Items&&) {}
};

// Runs only the check items of a list, so that a refused sentence leaves every field as it was.
class FieldCheckFinder : public CheckItemsOnly {
 public:
  explicit FieldCheckFinder(const FieldReader& reader) : reader_(reader) {}

  // The reason of a refused checksum, or nullptr.
  const char* failure() const { return failure_; }

  // The check field: a checksum there that differs from the computed one refuses the sentence.
  void check(int n) { note(reader_.checksumRefusal(n, false)); }
  // As check(), and a sentence without checksum there is refused too.
  void checkRequired(int n) { note(reader_.checksumRefusal(n, true)); }

 private:
  void note(const char* refusal) {
    if (refusal != nullptr) failure_ = refusal;
  }

  const FieldReader& reader_;
  const char* failure_ = nullptr;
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
  template <class Member>
  void operator()(int n, std::string_view, const Member& member) {
    (*this)(n, member);
  }

  void utc(int, const std::string& text, NmeaTime) { sentence_.append(std::string_view(text)); }
  void utc(int n, std::string_view, const std::string& text, NmeaTime time) { utc(n, text, time); }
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
  // The original sentence only: a tail is never written.
  template <class Items>
  void tail(Items&&) {}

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
  template <class Member>
  void operator()(int n, std::string_view, Member& member) {
    (*this)(n, member);
  }

  void utc(int, std::string& text, NmeaTime&) { text.clear(); }
  void utc(int n, std::string_view, std::string& text, NmeaTime& time) { utc(n, text, time); }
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
  template <class Items>
  void tail(Items&& items) {
    items();
  }
};

// Shared code of every type, run from T::fields. Checksum refusals leave the fields untouched.
template <class T>
bool decodeFields(T& message, FieldReader& reader) {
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
