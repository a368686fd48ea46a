// One sentence: address, then fields, then the checksum and CR LF, through the library's
// sentence builder.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "nmea/field_text.h"
#include "nmea/nmea_sentence.h"

// A knot is 1852 m per hour, so 1 m/s is about 1.944 kn; the inverse of the factor applySpeed
// uses.
inline constexpr double kKnotsPerMps = 3600.0 / 1852.0;

// Field calls return the builder so they can be chained, and their order is the field order.
// finish() comes last, once the fields are in.
class SentenceBuilder {
 public:
  SentenceBuilder(std::string_view talker, std::string_view type) {
    std::string address = "$";
    address += talker;
    address += type;
    sentence_.assign(address);
  }
  SentenceBuilder& text(std::string_view value) {
    sentence_.append(value);
    return *this;
  }
  SentenceBuilder& empty(int count = 1) {
    for (int i = 0; i < count; ++i) sentence_.append(std::string_view());
    return *this;
  }
  SentenceBuilder& fixed(double value, int decimals) {
    std::string field;
    appendFixed(field, value, decimals);
    return text(field);
  }
  // digits is a minimum: whole(7, 2) gives "07", while whole(123, 2) still gives "123".
  SentenceBuilder& whole(int value, int digits) {
    char field[16];
    std::snprintf(field, sizeof field, "%0*d", digits, value);
    return text(field);
  }
  std::string finish() {
    sentence_.finish();
    return sentence_.text();
  }

 private:
  NmeaSentence sentence_;
};
