#include "nmea/field_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The C locale's isspace set; the program's locale must not change how fields read.
bool isBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

// A number out of double's range: overflow reads as infinity, underflow as zero, as strtod
// gives them. The decimal magnitude of the first significant digit tells which.
double outOfRange(std::string_view number, bool negative) {
  long long magnitude = 0;
  bool significant = false;
  bool afterPoint = false;
  std::size_t i = 0;
  for (; i < number.size(); ++i) {
    char c = number[i];
    if (c == '.') {
      afterPoint = true;
    } else if (isDigit(c)) {
      if (!significant && c != '0') {
        significant = true;
        if (afterPoint) --magnitude;
      } else if (significant && !afterPoint) {
        ++magnitude;
      } else if (!significant && afterPoint) {
        --magnitude;
      }
    } else {
      break;
    }
  }
  if (i < number.size()) {  // exponent
    std::string_view exponent = number.substr(i + 1);
    bool negativeExponent = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) {
      exponent.remove_prefix(1);
    }
    long long value = 0;
    for (char c : exponent) {
      if (!isDigit(c)) break;
      if (value < 1000000000) value = value * 10 + (c - '0');
    }
    magnitude += negativeExponent ? -value : value;
  }
  double result = magnitude >= 0 ? HUGE_VAL : 0.0;
  return negative ? -result : result;
}

template <class E>
E letterLookup(std::string_view text, std::string_view letters, bool codeIsLetter) {
  if (text.size() != 1) return E{};
  std::size_t at = letters.find(text[0]);
  if (at == std::string_view::npos) return E{};
  return static_cast<E>(codeIsLetter ? static_cast<unsigned char>(text[0])
                                     : static_cast<int>(at) + 1);
}

// Letters indexed by value - 1, for the enumerations numbered 1, 2, ...
std::string_view indexedLetter(int value, std::string_view letters) {
  if (value < 1 || static_cast<std::size_t>(value) > letters.size()) return {};
  return letters.substr(static_cast<std::size_t>(value) - 1, 1);
}

// Letters that are their own code.
std::string_view codedLetter(int value, std::string_view letters) {
  std::size_t at = letters.find(static_cast<char>(value));
  if (value <= 0 || value > 127 || at == std::string_view::npos) return {};
  return letters.substr(at, 1);
}

constexpr std::string_view kFlagLetters = "AV";
constexpr std::string_view kLatLetters = "NS";
constexpr std::string_view kLonLetters = "EW";
constexpr std::string_view kSideLetters = "LR";
constexpr std::string_view kSpeedReferenceLetters = "BMWRP";
constexpr std::string_view kTransducerLetters = "ACDFHNPRTV";
constexpr std::string_view kRadioModeLetters = "demoqswx{|";

}  // namespace

namespace {

// Plain decimals of up to 15 digits, the usual case in sentences: the digits form
// an exact integer and one multiplication or division by an exact power of ten is correctly
// rounded, so the result equals the full conversion. False when the text needs more.
bool simpleDecimal(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* next = text.data();
  const char* const last = next + text.size();
  std::uint64_t digits = 0;
  const char* first = next;
  while (next != last && isDigit(*next))
    digits = digits * 10 + static_cast<unsigned>(*next++ - '0');
  std::size_t count = static_cast<std::size_t>(next - first);
  std::size_t decimals = 0;
  if (next != last && *next == '.') {
    const char* fraction = ++next;
    while (next != last && isDigit(*next)) {
      digits = digits * 10 + static_cast<unsigned>(*next++ - '0');
    }
    decimals = static_cast<std::size_t>(next - fraction);
  }
  // Leading zeros count too: such rare texts simply take the full path.
  if (count + decimals > 15) return false;
  if (next != last && (*next == 'e' || *next == 'E')) return false;
  value = static_cast<double>(digits) / kPowers[decimals];
  return true;
}

}  // namespace

double realOf(std::string_view text) {
  // The usual field first: no blanks, no sign, a digit first.
  if (double value = 0.0; !text.empty() && isDigit(text[0]) && simpleDecimal(text, value)) {
    return value;
  }
  std::size_t i = skipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Only a digit, or a point before a digit, starts a decimal number.
  bool starts =
      i < text.size() &&
      (isDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1])));
  if (!starts) return 0.0;
  double value = 0.0;
  if (simpleDecimal(text.substr(i), value)) return negative ? -value : value;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    return outOfRange(std::string_view(first, static_cast<std::size_t>(end - first)), negative);
  }
  if (error != std::errc()) return 0.0;
  return negative ? -value : value;
}

std::int32_t integerOfText(std::string_view text) {
  std::size_t i = skipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  constexpr long long kLimit = 1LL << 31;  // magnitude of the 32-bit minimum
  long long magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit + 1;  // saturated; keeps reading digits
  }
  if (negative) {
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min()
                               : static_cast<std::int32_t>(-magnitude);
  }
  return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(magnitude);
}

std::uint32_t hexValue(std::string_view text) {
  std::size_t i = skipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hexDigitValue(text[i + 2]) >= 0) {
    i += 2;
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    int digit = hexDigitValue(text[i]);
    if (digit < 0) break;
    value = value * 16 + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFu) {
      overflow = true;
      value = 0xFFFFFFFFu;
    }
  }
  if (overflow) return 0xFFFFFFFFu;
  std::uint32_t result = static_cast<std::uint32_t>(value);
  return negative ? 0u - result : result;
}

NmeaFlag flagOf(std::string_view text) {
  return letterLookup<NmeaFlag>(text, kFlagLetters, false);
}
LatHemisphere latHemisphereOf(std::string_view text) {
  return letterLookup<LatHemisphere>(text, kLatLetters, false);
}
LonHemisphere lonHemisphereOf(std::string_view text) {
  return letterLookup<LonHemisphere>(text, kLonLetters, false);
}
SteerSide sideOf(std::string_view text) {
  return letterLookup<SteerSide>(text, kSideLetters, false);
}
SpeedReference speedReferenceOf(std::string_view text) {
  return letterLookup<SpeedReference>(text, kSpeedReferenceLetters, false);
}
TransducerKind transducerKindOf(std::string_view text) {
  return letterLookup<TransducerKind>(text, kTransducerLetters, true);
}
RadioMode radioModeOf(std::string_view text) {
  return letterLookup<RadioMode>(text, kRadioModeLetters, true);
}

std::string_view letterOf(NmeaFlag value) {
  return indexedLetter(static_cast<int>(value), kFlagLetters);
}
std::string_view letterOf(LatHemisphere value) {
  return indexedLetter(static_cast<int>(value), kLatLetters);
}
std::string_view letterOf(LonHemisphere value) {
  return indexedLetter(static_cast<int>(value), kLonLetters);
}
std::string_view letterOf(SteerSide value) {
  return indexedLetter(static_cast<int>(value), kSideLetters);
}
std::string_view letterOf(SpeedReference value) {
  return indexedLetter(static_cast<int>(value), kSpeedReferenceLetters);
}
std::string_view letterOf(TransducerKind value) {
  return codedLetter(static_cast<int>(value), kTransducerLetters);
}
std::string_view letterOf(RadioMode value) {
  return codedLetter(static_cast<int>(value), kRadioModeLetters);
}

namespace {

// The exact binary value of v rounded to `precision` decimals, ties to even, as printf does:
// v = m * 2^e exactly, so v * 10^precision = m * 10^precision / 2^-e, divided in 128 bits.
// Only for finite values whose scaled value stays below 10^18 and precisions up to 9; false
// otherwise.
bool fixedDigits(double value, int precision, char* buffer, std::size_t& length) {
  static constexpr std::uint64_t kPowers[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
  if (precision < 0 || precision > 9) return false;
  if (!(std::fabs(value) * static_cast<double>(kPowers[precision]) < 1e18)) return false;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  bool negative = (bits >> 63) != 0;
  int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biasedExponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biasedExponent - 1075;
  }
  if (exponent >= 0) return false;  // not reached below 1e18
  const std::uint64_t scale = kPowers[precision];
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * scale;
  int shift = -exponent;
  unsigned __int128 rounded = 0;
  if (shift < 128) {
    rounded = scaled >> shift;
    unsigned __int128 rest = scaled - (rounded << shift);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  }  // else the value is far below half a unit of the last decimal: 0
  // Below 10^18 + 1 after rounding: 64 bits hold it.
  std::uint64_t roundedValue = static_cast<std::uint64_t>(rounded);
  std::uint64_t whole = roundedValue / scale;
  std::uint64_t fraction = roundedValue % scale;

  length = 0;
  if (negative) buffer[length++] = '-';
  auto [end, error] = std::to_chars(buffer + length, buffer + 32, whole);
  (void)error;
  length = static_cast<std::size_t>(end - buffer);
  if (precision > 0) {
    buffer[length++] = '.';
    for (int i = precision - 1; i >= 0; --i) {
      buffer[length + static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    length += static_cast<std::size_t>(precision);
  }
  return true;
}

}  // namespace

std::size_t writeFixed(char* out, double value, int precision, int width, bool zeroPad) {
  // Enough for DBL_MAX written in full with a generous precision.
  char buffer[std::numeric_limits<double>::max_exponent10 + 1 + 2 + 64];
  static_assert(sizeof buffer + kFixedWidthMax <= kFixedTextMax);
  std::size_t length = 0;
  if (!fixedDigits(value, precision, buffer, length)) {
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (error != std::errc()) return 0;
    length = static_cast<std::size_t>(end - buffer);
  }
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(width, 0, kFixedWidthMax));
  const std::size_t padding = wanted > length ? wanted - length : 0;
  char* next = out;
  std::size_t from = 0;
  if (padding > 0 && zeroPad && std::isfinite(value)) {
    if (buffer[0] == '-') *next++ = buffer[from++];
    next = std::fill_n(next, padding, '0');
  } else {
    next = std::fill_n(next, padding, ' ');
  }
  next = std::copy(buffer + from, buffer + length, next);
  return static_cast<std::size_t>(next - out);
}

void appendFixed(std::string& out, double value, int precision, int width, bool zeroPad) {
  char text[kFixedTextMax];
  out.append(text, writeFixed(text, value, precision, width, zeroPad));
}

void appendDecimal(std::string& out, std::int64_t value, int width) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  std::size_t length = static_cast<std::size_t>(end - buffer);
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    out.append(static_cast<std::size_t>(width) - length, ' ');
  }
  out.append(buffer, length);
}

void appendHex(std::string& out, std::uint32_t value, int minDigits) {
  char buffer[8];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  (void)error;
  std::size_t length = static_cast<std::size_t>(end - buffer);
  if (minDigits > 0 && static_cast<std::size_t>(minDigits) > length) {
    out.append(static_cast<std::size_t>(minDigits) - length, '0');
  }
  for (std::size_t i = 0; i < length; ++i) {
    char c = buffer[i];
    out.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
  }
}
