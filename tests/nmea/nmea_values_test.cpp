// Coordinates: reading, conversions, written forms and the position text.
#include "nmea/nmea_values.h"

#include <gtest/gtest.h>

#include "test_sentences.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "nmea/nmea_sentence.h"

namespace {

// Appends the position to an otherwise empty sentence, so the text starts with the separating
// comma and has neither address nor checksum.
std::string encoded(const GeoPosition& position) {
  NmeaSentence sentence;
  sentence.append(position);
  return sentence.sentenceText();
}

TEST(Coordinates, Conversions) {
  LatitudeValue latitude;
  // The value packs degrees and minutes as ddmm.mmm: 4807.038 is 48 degrees and 7.038 minutes, and
  // 48 + 7.038 / 60 gives 48.1173.
  latitude.value = 4807.038;
  EXPECT_NEAR(latitude.minutes(), 7.038, 1e-9);
  EXPECT_NEAR(latitude.decimalDegrees(), 48.1173, 1e-9);
  EXPECT_EQ(latitude.wholeDegrees(), 48);

  LongitudeValue longitude;
  longitude.value = 17959.999;
  EXPECT_EQ(longitude.wholeDegrees(), 179);
  longitude.value = 1e300;  // absurd input must not overflow the integer conversion
  // The result is held at the largest int, because converting a double beyond the range of int is
  // undefined behaviour.
  EXPECT_EQ(longitude.wholeDegrees(), 2147483647);
}

TEST(Coordinates, DecodeTakesTheFirstHemisphereLetterOnly) {
  struct Case {
    std::string text;
    double latitude;
    LatHemisphere north;
    double longitude;
    LonHemisphere east;
    bool valid;
  };
  // One unset letter makes the whole position invalid, although both numbers are still stored.
  // Words count by their first letter, lower case is not accepted, and missing fields read as 0.
  for (const Case& c : std::vector<Case>{
           {"$X,4807.038,S,01131.000,E", 4807.038, LatHemisphere::South, 1131.0,
            LonHemisphere::East, true},
           {"$X,4807.038,,01131.000,W", 4807.038, LatHemisphere::Unset, 1131.0, LonHemisphere::West,
            false},
           {"$X,4807.038,North,01131.000,West", 4807.038, LatHemisphere::North, 1131.0,
            LonHemisphere::West, true},
           {"$X,,n,,e", 0.0, LatHemisphere::Unset, 0.0, LonHemisphere::Unset, false},
           {"$X", 0.0, LatHemisphere::Unset, 0.0, LonHemisphere::Unset, false},
       }) {
    GeoPosition position;
    EXPECT_EQ(position.decode(1, 2, 3, 4, sentenceOf(c.text)), c.valid) << c.text;
    EXPECT_EQ(position.latitude.value, c.latitude) << c.text;
    EXPECT_EQ(position.latitude.hemisphere, c.north) << c.text;
    EXPECT_EQ(position.longitude.value, c.longitude) << c.text;
    EXPECT_EQ(position.longitude.hemisphere, c.east) << c.text;
  }
}

TEST(Coordinates, WrittenForms) {
  struct Case {
    double latitude;
    LatHemisphere north;
    double longitude;
    LonHemisphere east;
    std::string written;
  };
  // Latitude is padded to four digits before the point and longitude to five, so 807.5 becomes
  // 0807.50. A minus sign takes the place of one zero. 12311.125 is an exact tie in binary and
  // rounds to the even digit, giving 12311.12.
  for (const Case& c : std::vector<Case>{
           {4807.038, LatHemisphere::North, 1131.0, LonHemisphere::East, ",4807.04,N,01131.00,E"},
           {807.5, LatHemisphere::South, 12311.125, LonHemisphere::West, ",0807.50,S,12311.12,W"},
           {0.0, LatHemisphere::Unset, 0.0, LonHemisphere::Unset, ",0000.00,,00000.00,"},
           {-5.0, LatHemisphere::North, -5.0, LonHemisphere::East, ",-005.00,N,-0005.00,E"},
       }) {
    GeoPosition position;
    position.latitude.value = c.latitude;
    position.latitude.hemisphere = c.north;
    position.longitude.value = c.longitude;
    position.longitude.hemisphere = c.east;
    EXPECT_EQ(encoded(position), c.written);
  }
}

TEST(Coordinates, PositionText) {
  GeoPosition position;
  position.latitude.set(4807.038, "N");
  position.longitude.set(1131.0, "E");
  EXPECT_EQ(position.describe(), "Latitude 48  7.03800 North, Longitude 11 31.00000 East");

  position.clear();
  // An unset hemisphere has no word of its own here: the text falls back to South and West.
  EXPECT_EQ(position.describe(), "Latitude 0  0.00000 South, Longitude 0  0.00000 West");
}

// The position text as printf writes it from the coordinate arithmetic, on random values of
// every sign and size.
std::string printedCoordinate(double value) {
  // floor rounds downwards for negative values too. For -4807.038 it gives -4808, the last two
  // digits are -8, the minutes -8 + 0.962 = -7.038, and the degrees floor(-48.1173) = -49.
  const double whole = std::floor(value);
  const double lastTwoDigits = std::fmod(whole, 100.0);
  const double minutes = lastTwoDigits + (value - whole);
  const double degrees = std::floor((whole - lastTwoDigits) / 100.0 + minutes * (1.0 / 60.0));
  // The limits are tested before the cast, since casting NaN or a number outside the range of int
  // is undefined.
  const int wholeDegrees = std::isnan(degrees)        ? 0
                           : degrees >= 2147483647.0  ? 2147483647
                           : degrees <= -2147483648.0 ? -2147483647 - 1
                                                      : static_cast<int>(degrees);
  char text[512];
  std::snprintf(text, sizeof text, "%d %8.5f", wholeDegrees, minutes);
  return text;
}

TEST(Coordinates, PositionTextMatchesPrintf) {
  // Values at the edge of the fifth decimal, where rounding may carry, and values too large for
  // int degrees. 99.999995 has more than 60 minutes, which carry into the degrees: floor(0 +
  // 99.999995 / 60) is 1.
  std::vector<double> values = {0.0,       -0.0,      4807.038, 4859.999995, 4859.9999949,
                                99.999995, -4807.038, 1e15,     -1e15,       123456789012345678.0,
                                1e300};
  // The fixed seed gives the same sequence on each run, so a failing value can be reproduced.
  std::mt19937_64 random(1216);
  std::uniform_real_distribution<double> degreesAndMinutes(-18000.0, 18000.0);
  for (int i = 0; i < 20000; ++i) values.push_back(degreesAndMinutes(random));
  for (int i = 0; i < 2000; ++i) {
    // Gives 0 to 17999.99999, numbers that end on the last printed decimal.
    values.push_back(static_cast<double>(random() % 1800000000) / 100000.0);  // five decimals
  }
  for (double value : values) {
    GeoPosition position;
    position.latitude.set(value, "N");
    position.longitude.set(value, "E");
    const std::string expected = "Latitude " + printedCoordinate(value) + " North, Longitude " +
                                 printedCoordinate(value) + " East";
    // Stops at the first mismatch instead of reporting thousands of values.
    ASSERT_EQ(position.describe(), expected) << value;
  }
}

TEST(Coordinates, CopyAndClear) {
  GeoPosition position;
  position.latitude.set(4807.038, "N");
  position.longitude.set(1131.0, "E");
  GeoPosition copy;
  copy = position;
  EXPECT_EQ(copy, position);
  // Clearing the copy must leave the source untouched, which the last check confirms.
  copy.clear();
  EXPECT_EQ(copy.latitude.value, 0.0);
  EXPECT_EQ(copy.longitude.hemisphere, LonHemisphere::Unset);
  EXPECT_FALSE(copy.latitude.isValid());
  EXPECT_TRUE(position.longitude.isValid());
}

}  // namespace
