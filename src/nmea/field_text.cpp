#include "nmea/field_text.h"

#include "nmea/checksum_verdict.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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
  // A loop, not find(): the tables hold a few letters, too few for a call to memchr.
  for (std::size_t at = 0; at < letters.size(); ++at) {
    if (letters[at] == text[0]) {
      return static_cast<E>(codeIsLetter ? static_cast<unsigned char>(text[0])
                                         : static_cast<int>(at) + 1);
    }
  }
  return E{};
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

constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Plain decimals of up to 15 digits, the usual case in sentences: the digits form
// an exact integer and one multiplication or division by an exact power of ten is correctly
// rounded, so the result equals the full conversion. False when the text needs more.
bool simpleDecimal(std::string_view text, double& value) {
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
  value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  return true;
}

// The run of digits that starts at `first`, up to eight, read as one 64-bit word (eight bytes
// from first must be readable): returns their count and sets value. The bytes after the run
// may hold anything; a borrow or carry from them only reaches later bytes.
std::size_t leadingDigitsOfWord(const char* first, std::uint64_t& value) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word = 0;
  std::memcpy(&word, first, sizeof word);
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  // A byte is a digit when it and the byte plus 6 both have 3 as their high nibble.
  const std::uint64_t nonDigits =
      ((word & kHighNibbles) ^ kZeros) | (((word + 0x0606060606060606) & kHighNibbles) ^ kZeros);
  const std::size_t count =
      nonDigits == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(nonDigits)) / 8;
  if (count == 0) {
    value = 0;
    return 0;
  }
  // The digits' values in the top bytes, zeros below them as leading zeros; then pairs,
  // fours and the eight are combined by multiplication.
  std::uint64_t digits = (word - kZeros) << (8 * (8 - count));
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kPairMask = 0x000000FF000000FF;
  value = ((digits & kPairMask) * (100 + (1000000ULL << 32)) +
           ((digits >> 16) & kPairMask) * (1 + (10000ULL << 32))) >>
          32;
  return count;
}

// simpleDecimal for a text that may be read up to readableEnd, eight bytes at a time. Texts
// whose runs of digits come too close to readableEnd, or hold eight digits or more, go the
// byte-wise way.
bool simpleDecimalWithin(std::string_view text, const char* readableEnd, double& value) {
  const char* next = text.data();
  const char* const last = next + text.size();
  std::uint64_t digits = 0;
  const std::size_t count = readableEnd - next >= 8 ? leadingDigitsOfWord(next, digits) : 8;
  if (count >= 8 || count > text.size()) return simpleDecimal(text, value);
  next += count;
  std::size_t decimals = 0;
  if (next != last && *next == '.') {
    ++next;
    std::uint64_t fraction = 0;
    decimals = readableEnd - next >= 8 ? leadingDigitsOfWord(next, fraction) : 8;
    if (decimals >= 8 || decimals > static_cast<std::size_t>(last - next)) {
      return simpleDecimal(text, value);
    }
    digits = digits * kDecimalPowers[decimals] + fraction;
    next += decimals;
  }
  // At most 14 digits here.
  if (next != last && (*next == 'e' || *next == 'E')) return false;
  value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  return true;
}

// The text after the usual fast paths: blanks, sign, long or exponent forms.
double realOfRest(std::string_view text) {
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

}  // namespace

double realOf(std::string_view text) {
  // The usual field first: no blanks, no sign, a digit first.
  if (double value = 0.0; !text.empty() && isDigit(text[0]) && simpleDecimal(text, value)) {
    return value;
  }
  return realOfRest(text);
}

double realOf(std::string_view text, const char* readableEnd) {
  if (text.empty()) return 0.0;  // the usual empty field
  if (double value = 0.0; isDigit(text[0]) && simpleDecimalWithin(text, readableEnd, value)) {
    return value;
  }
  return realOfRest(text);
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

bool exactlyScaledAndRounded(double magnitude, int precision, std::uint64_t& result) {
  if (precision < 0 || precision > 9) return false;
  const std::uint64_t scale = kDecimalPowers[precision];
  const double scaled = magnitude * static_cast<double>(scale);
  if (!(scaled >= 0.0 && scaled < 1e18)) return false;  // negative, too large or NaN
  // Exactly: v = m * 2^e, so v * 10^precision = m * 10^precision / 2^-e, divided in 128 bits.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biasedExponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biasedExponent - 1075;
  }
  if (exponent >= 0) return false;  // not reached below 1e18
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * scale;
  const int shift = -exponent;
  unsigned __int128 rounded = 0;
  if (shift < 128) {
    rounded = product >> shift;
    const unsigned __int128 rest = product - (rounded << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  }  // else the value is far below half a unit of the last decimal: 0
  // Below 10^18 + 1 after rounding: 64 bits hold it.
  result = static_cast<std::uint64_t>(rounded);
  return true;
}

namespace {

// The digits of v with `precision` decimals, for the values scaledAndRounded takes.
bool fixedDigits(double value, int precision, char* buffer, std::size_t& length) {
  std::uint64_t rounded = 0;
  if (!scaledAndRounded(std::fabs(value), precision, rounded)) return false;
  const std::uint64_t scale = kDecimalPowers[precision];
  length = 0;
  if (std::signbit(value)) buffer[length++] = '-';
  length = static_cast<std::size_t>(
      std::to_chars(buffer + length, buffer + 32, rounded / scale).ptr - buffer);
  if (precision > 0) {
    buffer[length++] = '.';
    length += static_cast<std::size_t>(precision);
    writeDigitsBefore(buffer + length, rounded % scale, precision);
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
