// Reading one field's text as a value, and the letters values are written with.
// Reading never fails: text that does not fit gives 0 or Unset.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "nmea/nmea_values.h"

// Leading isspace blanks, an optional sign, digits with an optional point and exponent;
// stops at the first character that does not fit. 0.0 when no number starts the text;
// hexadecimal, "inf" and "nan" forms are no number.
double realOf(std::string_view text);
// The same reading of a text whose bytes may be read on up to readableEnd (the end of the
// sentence it lies in): the usual field is then read eight bytes at a time.
double realOf(std::string_view text, const char* readableEnd);

// Decimal integer read the same way; saturates at the 32-bit limits.
std::int32_t integerOfText(std::string_view text);
inline std::int32_t integerOf(std::string_view text) {
  // The usual field, inline: up to nine characters starting with a digit cannot saturate.
  if (text.empty() || text.size() > 9 || text[0] < '0' || text[0] > '9') {
    return integerOfText(text);
  }
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Leading blanks, optional sign, optional "0x", then hexadecimal digits in either case.
// 0 when there is no digit, 0xFFFFFFFF beyond 32 bits; a minus sign negates modulo 2^32.
std::uint32_t hexValue(std::string_view text);

// Letter codes compare the whole text: "A" is Yes, "A " and "a" are Unset.
NmeaFlag flagOf(std::string_view text);
LatHemisphere latHemisphereOf(std::string_view text);
LonHemisphere lonHemisphereOf(std::string_view text);
SteerSide sideOf(std::string_view text);
SpeedReference speedReferenceOf(std::string_view text);
TransducerKind transducerKindOf(std::string_view text);
RadioMode radioModeOf(std::string_view text);

// A value's letter; empty for Unset and for any value outside its table.
std::string_view letterOf(NmeaFlag value);
std::string_view letterOf(LatHemisphere value);
std::string_view letterOf(LonHemisphere value);
std::string_view letterOf(SteerSide value);
std::string_view letterOf(SpeedReference value);
std::string_view letterOf(TransducerKind value);
std::string_view letterOf(RadioMode value);

// printf-exact fixed-point formatting ("%.3f", "%07.2f", "%8.5lf", ...), appended to out.
// width pads on the left with blanks, or with zeros after the sign when zeroPad is set.
void appendFixed(std::string& out, double value, int precision, int width = 0,
                 bool zeroPad = false);
// The same text written to buffer, which holds kFixedTextMax bytes; returns its length. width
// counts up to kFixedWidthMax.
constexpr int kFixedWidthMax = 24;
constexpr std::size_t kFixedTextMax = 400;
std::size_t writeFixed(char* buffer, double value, int precision, int width = 0,
                       bool zeroPad = false);

// 10^0 to 10^9.
inline constexpr std::uint64_t kDecimalPowers[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
// scaledAndRounded through the exact 128-bit product, where the double product is too close to
// a half to tell.
bool exactlyScaledAndRounded(double magnitude, int precision, std::uint64_t& result);
// |value| * 10^precision rounded to an integer as printf rounds it (ties to even, on the exact
// binary value): the digits of "%.*f" without the point. For precisions up to 9 and results
// below 10^18; false otherwise.
inline bool scaledAndRounded(double magnitude, int precision, std::uint64_t& result) {
  // The product is within half an ulp of the exact one, so away from a half the rounding of
  // the two agrees. Only values close to a half need the exact product.
  if (precision >= 0 && precision <= 9) {
    const double scaled = magnitude * static_cast<double>(kDecimalPowers[precision]);
    if (scaled >= 0.0 && scaled < 0x1p52) {
      const auto whole = static_cast<std::uint64_t>(scaled);
      const double rest = scaled - static_cast<double>(whole);
      if (std::fabs(rest - 0.5) > scaled * 0x1p-52) {
        result = whole + (rest > 0.5 ? 1 : 0);
        return true;
      }
    }
  }
  return exactlyScaledAndRounded(magnitude, precision, result);
}
// "00" to "99", for writing digits two at a time.
inline constexpr auto kDecimalDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();
// The `count` low decimal digits of value, zero-padded, written to end right before `end`.
template <class Unsigned>
inline void writeDigitsBefore(char* end, Unsigned value, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &kDecimalDigitPairs[static_cast<std::size_t>(value % 100 * 2)], 2);
    value /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + value % 10);
}
// Copies text to next; returns its end.
inline char* writeText(char* next, std::string_view text) {
  std::memcpy(next, text.data(), text.size());
  return next + text.size();
}
// "%d" with an optional blank-padded width.
void appendDecimal(std::string& out, std::int64_t value, int width = 0);
// Upper-case hexadecimal with at least minDigits digits, zero-padded ("%04lX").
void appendHex(std::string& out, std::uint32_t value, int minDigits);
