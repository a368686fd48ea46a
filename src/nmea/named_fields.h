// The named fields of a decoded sentence (the JSON of `decode`): the items of a type's field
// list that carry a name (field_list.h), read straight from the sentence's text.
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

// Appends each named field of a list that the sentence carries, as read from it, to a list of
// fields.
class FieldLister : public CheckItemsOnly {
 public:
  FieldLister(const FieldReader& reader, std::vector<NamedField>& out)
      : reader_(reader), out_(out) {}

  void check(int) {}
  void checkRequired(int) {}
  // Unnamed items are not listed.
  template <class Member>
  void operator()(int, const Member&) {}
  void utc(int, const std::string&, const NmeaTime&) {}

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
  template <class Items>
  void tail(Items&& items) {
    items();
  }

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
