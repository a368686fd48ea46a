// The field lists of the modern types name each field, so that one list also says what a
// decoded sentence shows by name (the JSON of `decode`):
//
//   template <class V> void fields(V& v) { v.utc(1, "utc", utc, time); v(2, "position", ...); }
//
// Unnamed<V> runs such a list through a visitor of field_list.h (reader, writer, clearer) with
// the names dropped; FieldLister reads the named fields straight from a sentence's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nmea/field_list.h"

// A named field as the sentence holds it. Numbers and coordinates also have their value.
struct NamedField {
  enum class Kind { Text, Integer, Real, Coordinate };

  std::string_view name;
  Kind kind = Kind::Text;
  std::string_view text;  // the field as received; for a coordinate, its number field
  // Integer, Real: the number read from text. Coordinate: signed decimal degrees (south and
  // west negative).
  double number = 0.0;
  // False for an empty field, and for a coordinate without its hemisphere letter.
  bool present = false;
};

template <class V>
class Unnamed {
 public:
  explicit Unnamed(V& inner) : inner_(inner) {}

  template <class Member>
  void operator()(int n, std::string_view, Member& member) {
    inner_(n, member);
  }
  void utc(int n, std::string_view, std::string& text, NmeaTime& time) {
    inner_.utc(n, text, time);
  }
  void literal(std::string_view text) { inner_.literal(text); }

 private:
  V& inner_;
};

// Appends each named field of a list that the sentence carries, as read from it, to a list of
// fields.
class FieldLister {
 public:
  FieldLister(const FieldReader& reader, std::vector<NamedField>& out)
      : reader_(reader), out_(out) {}

  void operator()(int n, std::string_view name, const std::string&) {
    if (carries(n)) add(name, NamedField::Kind::Text, reader_.field(n));
  }
  void operator()(int n, std::string_view name, const std::int32_t&) {
    if (!carries(n)) return;
    NamedField& field = add(name, NamedField::Kind::Integer, reader_.field(n));
    field.number = integerOf(field.text);
  }
  void operator()(int n, std::string_view name, const double&) {
    if (!carries(n)) return;
    NamedField& field = add(name, NamedField::Kind::Real, reader_.field(n));
    field.number = realOf(field.text);
  }
  void operator()(int n, std::string_view, const GeoPosition&) {
    if (!carries(n)) return;
    coordinate("latitude", reader_.field(n), reader_.field(n + 1), "NS");
    coordinate("longitude", reader_.field(n + 2), reader_.field(n + 3), "EW");
  }
  void utc(int n, std::string_view name, const std::string&, const NmeaTime&) {
    if (carries(n)) add(name, NamedField::Kind::Text, reader_.field(n));
  }
  void literal(std::string_view) {}

 private:
  bool carries(int n) const { return n <= reader_.dataFieldCount(); }
  NamedField& add(std::string_view name, NamedField::Kind kind, std::string_view text) {
    NamedField& field = out_.emplace_back();
    field.name = name;
    field.kind = kind;
    field.text = text;
    field.present = !text.empty();
    return field;
  }
  // hemispheres: the positive letter, then the negative one.
  void coordinate(std::string_view name, std::string_view text, std::string_view hemisphere,
                  std::string_view hemispheres);

  const FieldReader& reader_;
  std::vector<NamedField>& out_;
};

// The number of the first field a list names.
class FirstFieldFinder {
 public:
  template <class Member>
  void operator()(int n, std::string_view, const Member&) {
    note(n);
  }
  void utc(int n, std::string_view, const std::string&, const NmeaTime&) { note(n); }
  void literal(std::string_view) {}
  int first() const { return first_; }

 private:
  void note(int n) {
    if (first_ == 0 || n < first_) first_ = n;
  }
  int first_ = 0;
};
