// The hand-made number reading and formatting must agree with the C library it replaces
// (strtod, strtol, strtoul, printf) on tricky and on random input.
#include "nmea/field_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string printfFixed(double value, int precision, int width, bool zeroPad) {
  // The longest text comes from 1.7976931348623157e308 at precision 9: 309 digits, the point and 9
  // decimals, 319 characters, so 512 is enough.
  char text[512];
  // Each star takes an int argument, the width first and then the precision. A width of 0 means no
  // padding.
  std::snprintf(text, sizeof text, zeroPad ? "%0*.*f" : "%*.*f", width, precision, value);
  return text;
}

std::string ourFixed(double value, int precision, int width, bool zeroPad) {
  std::string out = "x";  // appends, never replaces
  appendFixed(out, value, precision, width, zeroPad);
  // Drops the seed character again. Had appendFixed overwritten the string, the first character of
  // its result would be lost here and the comparison would fail.
  return out.substr(1);
}

std::vector<double> trickyValues() {
  const double inf = std::numeric_limits<double>::infinity();
  // Values where rounding, sign or size is delicate: 2.5 is a tie at precision 0 and prints as 2,
  // 1.005 is stored slightly below its decimal form and prints as 1.00, -1e-10 keeps its sign as
  // -0.00, and 999999.9999995 carries into a seventh integer digit at precision 5.
  return {0.0,
          -0.0,
          0.5,
          1.5,
          2.5,
          0.125,
          0.0005,
          -0.0005,
          1.005,
          12311.125,
          4807.038,
          7.038000000000466,
          999999.9999995,
          1e-7,
          -1e-10,
          5e-324,
          123456789012345.5,
          999999999999999.9,
          1e15,
          -1e15,
          1e22,
          1.7976931348623157e308,
          inf,
          -inf,
          std::nan(""),
          -std::nan("")};
}

TEST(FieldText, FixedFormattingMatchesPrintf) {
  std::vector<double> values = trickyValues();
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 17);
  for (int i = 0; i < 20000; ++i) {
    // A mantissa between -1 and 1 scaled by 1e-12 to 1e17 covers values that round to zero as well
    // as values with more integer digits than a double can hold exactly.
    values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  }
  // Eighths are exact in binary, so the ties are real: 0.125 lies midway between 0.12 and 0.13 at
  // precision 2, 0.25 is a tie at precision 1 and 0.5 at precision 0.
  for (int i = 0; i < 2000; ++i) {
    // Exact ties at the written precision.
    values.push_back(static_cast<double>(random() % 2000000) / 8.0);
  }
  for (double value : values) {
    for (int precision : {0, 1, 2, 3, 5, 6, 9}) {
      ASSERT_EQ(ourFixed(value, precision, 0, false), printfFixed(value, precision, 0, false))
          << value << " precision " << precision;
    }
    // Zero padding counts the whole text, point and decimals included: 7.038 becomes 0007.04 at
    // width 7. Infinities and NaN are padded with spaces even with the zero flag, so they need
    // these calls too.
    ASSERT_EQ(ourFixed(value, 2, 7, true), printfFixed(value, 2, 7, true)) << value;
    ASSERT_EQ(ourFixed(value, 2, 8, true), printfFixed(value, 2, 8, true)) << value;
    ASSERT_EQ(ourFixed(value, 5, 8, false), printfFixed(value, 5, 8, false)) << value;
  }
}

TEST(FieldText, IntegerAndHexFormatting) {
  // The width is a minimum: 7 gets four leading spaces, while -2147483648 is longer than five
  // characters and must come out uncut.
  for (long long value : {0LL, 7LL, -42LL, 2147483647LL, -2147483648LL}) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%5lld", value);
    std::string out;
    appendDecimal(out, value, 5);
    EXPECT_EQ(out, expected);
  }
  // Four digits are a minimum as well: 0xA5 gives 00A5, but 0x12345 keeps its five digits.
  for (unsigned value : {0u, 0xAu, 0xA5u, 0x1234u, 0x12345u, 0xFFFFFFFFu}) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04X", value);
    std::string out;
    appendHex(out, value, 4);
    EXPECT_EQ(out, expected);
  }
}

// strtod in the C locale, without its hexadecimal, infinity and nan forms.
double libraryReal(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

std::vector<std::string> realTexts() {
  // Includes the limits of the double range and hard roundings: 9007199254740993 is 2^53 + 1,
  // midway between two doubles, and 1e22 is the largest power of ten a double holds exactly, so
  // 1e23 has to be rounded.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "545.4",
                                    "4807.038",
                                    "01131.000",
                                    "4221.8237700",
                                    "1234567.1234567",
                                    "12345678.5",
                                    "5.12345678",
                                    "0.1",
                                    "123456789012345",
                                    "1234567890123456789",
                                    "0.30000000000000004",
                                    "9007199254740993",
                                    "1.7976931348623157e308",
                                    "2.2250738585072014e-308",
                                    "4.9e-324",
                                    "1e22",
                                    "1e23",
                                    "0.0000000000000000000001",
                                    "123.456e-5",
                                    " +3.25"};
  std::mt19937_64 random(1215);
  const std::string characters = "0123456789.";
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    int length = 1 + static_cast<int>(random() % 24);
    // With a point among the characters, texts such as "1.2.3" or "." arise. strtod stops at the
    // second point and reads 1.2, and it returns 0 where no digit is found.
    for (int k = 0; k < length; ++k) text += characters[random() % characters.size()];
    // The cast comes before the subtraction because the generator's values are unsigned: 10 - 30
    // must give -20 and not wrap to a huge number.
    if (random() % 5 == 0) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
    texts.push_back(text);
  }
  return texts;
}

void expectSameReal(double read, double expected, const std::string& text) {
  // 0.0 == -0.0 is true, so the sign bit is compared separately. The text "-0" must read as
  // negative zero.
  ASSERT_TRUE(read == expected && std::signbit(read) == std::signbit(expected))
      << '"' << text << "\" read " << read << " expected " << expected;
}

TEST(FieldText, RealReadingMatchesStrtod) {
  for (const std::string& text : realTexts()) {
    expectSameReal(realOf(text), libraryReal(text), text);
  }
}

// A field inside its sentence may be read eight bytes at a time: whatever follows the field,
// and however close the sentence's end is, the value stays strtod's.
TEST(FieldText, RealReadingWithinASentenceMatchesStrtod) {
  for (const std::string& text : realTexts()) {
    const double expected = libraryReal(text);
    for (std::string_view after : {"", ",", "9", "12345678", ".5", "*47\r\n", ",N,01131.000,E"}) {
      const std::string sentence = text + std::string(after);
      // The view points into the sentence and not into the separate text, so the bytes after the
      // field really are the tail. With "545.4" and the tail "9", reading one byte too far would
      // give 545.49.
      const std::string_view field(sentence.data(), text.size());
      expectSameReal(realOf(field, sentence.data() + sentence.size()), expected, sentence);
      // An ASSERT in a helper leaves only the helper, so the loops have to be ended here.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(FieldText, IntegerAndHexReadingMatchTheCLibrary) {
  std::vector<std::string> texts = {
      "",   "12",  "-12",        "+12",         "  7x",       "0x10",
      "ff", "-ff", "2147483648", "-2147483649", "4294967296", "99999999999999999999999",
      "-",  "+",   "0x",         " -0X1a"};
  std::mt19937_64 random(42);
  const std::string characters = "0123456789abcdefABCDEF+- xX";
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    int length = static_cast<int>(random() % 14);
    for (int k = 0; k < length; ++k) text += characters[random() % characters.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    // 32-bit long semantics: saturate what a 64-bit strtol returns.
    long wide = std::strtol(text.c_str(), nullptr, 10);
    // For example, "4294967296" becomes INT_MAX and "-2147483649" becomes INT_MIN.
    long expectedInteger = std::clamp<long>(wide, INT_MIN, INT_MAX);
    ASSERT_EQ(integerOf(text), expectedInteger) << '"' << text << '"';

    // strtoul sets errno on overflow but does not reset it on success, so an ERANGE from an
    // earlier text would otherwise count for this one.
    errno = 0;
    unsigned long hex = std::strtoul(text.c_str(), nullptr, 16);
    // Beyond 32 bits, whatever the sign: 0xFFFFFFFF; otherwise the value modulo 2^32.
    bool tooLarge = errno == ERANGE;
    if (!tooLarge) {
      // A 64-bit strtoul negates after reading: recover the magnitude to test 32-bit overflow.
      unsigned long magnitude = hex;
      // These are the blanks strtoul skips before a sign, so the first other character tells
      // whether the number was negated.
      std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
      // Take "-ff": a 64-bit strtoul returns 2^64 - 255, and 0 - hex gives back 255. That fits in
      // 32 bits, so the expected value is the low half, 0xFFFFFF01.
      if (at != std::string::npos && text[at] == '-') magnitude = 0 - hex;
      tooLarge = magnitude > 0xFFFFFFFFul;
    }
    std::uint32_t expectedHex = tooLarge ? 0xFFFFFFFFu : static_cast<std::uint32_t>(hex);
    ASSERT_EQ(hexValue(text), expectedHex) << '"' << text << '"';
  }
}

}  // namespace
