#include "nmea/nmea_values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "nmea/field_text.h"
#include "nmea/nmea_sentence.h"

namespace {

constexpr double kOneSixtieth = 0.016666666666666666;

// A ddmm.mmmm value's whole part w split at its last two digits: (w - w mod 100) / 100, and
// w mod 100; then the fraction.
struct CoordinateParts {
  double hundreds;
  double lastTwoDigits;
  double fraction;
};

CoordinateParts partsOf(double value) {
  // The usual value, positive: truncation is the floor, and shorter.
  if (value >= 0.0 && value < 1e15) {
    const auto integer = static_cast<long long>(value);
    return {static_cast<double>(integer / 100), static_cast<double>(integer % 100),
            value - static_cast<double>(integer)};
  }
  const double whole = std::floor(value);
  // Integer arithmetic where the whole part fits, without a floating division: the quotient
  // of a multiple of 100 by 100 is exact either way. fmod keeps C's sign rule beyond that.
  if (std::fabs(whole) < 1e15) {
    const auto integer = static_cast<long long>(whole);
    return {static_cast<double>(integer / 100), static_cast<double>(integer % 100), value - whole};
  }
  const double lastTwoDigits = std::fmod(whole, 100.0);
  return {(whole - lastTwoDigits) / 100.0, lastTwoDigits, value - whole};
}

double decimalDegreesOf(const CoordinateParts& parts) {
  return parts.hundreds + (parts.lastTwoDigits + parts.fraction) * kOneSixtieth;
}

int wholeDegreesOf(const CoordinateParts& parts) {
  const double decimal = decimalDegreesOf(parts);
  if (decimal >= 0.0 && decimal < 1e9) return static_cast<int>(decimal);  // truncation: floor
  double degrees = std::floor(decimal);
  if (std::isnan(degrees)) return 0;
  if (degrees >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (degrees <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(degrees);
}

double minutesOf(const CoordinateParts& parts) {
  return parts.lastTwoDigits + parts.fraction;
}

}  // namespace

double CoordinateValue::decimalDegrees() const {
  return decimalDegreesOf(partsOf(value));
}

int CoordinateValue::wholeDegrees() const {
  return wholeDegreesOf(partsOf(value));
}

double CoordinateValue::minutes() const {
  return minutesOf(partsOf(value));
}

void LatitudeValue::clear() {
  value = 0.0;
  hemisphere = LatHemisphere::Unset;
}

bool LatitudeValue::isValid() const {
  return hemisphere == LatHemisphere::North || hemisphere == LatHemisphere::South;
}

void LatitudeValue::decode(int valueField, int hemisphereField, const NmeaSentence& sentence) {
  set(sentence.realAt(valueField), sentence.fieldView(hemisphereField));
}

void LatitudeValue::set(double newValue, std::string_view hemisphereText) {
  value = newValue;
  hemisphere = latHemisphereOf(hemisphereText.substr(0, 1));
}

void LatitudeValue::encode(NmeaSentence& sentence) const {
  std::string written;
  appendFixed(written, value, 2, 7, true);
  sentence.append(std::string_view(written));
  sentence.append(hemisphere);
}

void LongitudeValue::clear() {
  value = 0.0;
  hemisphere = LonHemisphere::Unset;
}

bool LongitudeValue::isValid() const {
  return hemisphere == LonHemisphere::East || hemisphere == LonHemisphere::West;
}

void LongitudeValue::decode(int valueField, int hemisphereField, const NmeaSentence& sentence) {
  set(sentence.realAt(valueField), sentence.fieldView(hemisphereField));
}

void LongitudeValue::set(double newValue, std::string_view hemisphereText) {
  value = newValue;
  hemisphere = lonHemisphereOf(hemisphereText.substr(0, 1));
}

void LongitudeValue::encode(NmeaSentence& sentence) const {
  std::string written;
  appendFixed(written, value, 2, 8, true);
  sentence.append(std::string_view(written));
  sentence.append(hemisphere);
}

void GeoPosition::clear() {
  latitude.clear();
  longitude.clear();
}

bool GeoPosition::decode(int latitudeField, int northSouthField, int longitudeField,
                         int eastWestField, const NmeaSentence& sentence) {
  latitude.decode(latitudeField, northSouthField, sentence);
  longitude.decode(longitudeField, eastWestField, sentence);
  return latitude.isValid() && longitude.isValid();
}

void GeoPosition::encode(NmeaSentence& sentence) const {
  latitude.encode(sentence);
  longitude.encode(sentence);
}

std::string GeoPosition::describe() const {
  std::string out;
  describeTo(out);
  return out;
}

namespace {

// "48  7.03800": whole degrees, a blank and the minutes as "%8.5f".
char* writeDegreesAndMinutes(char* next, const CoordinateValue& coordinate) {
  const CoordinateParts parts = partsOf(coordinate.value);
  next = std::to_chars(next, next + 16, wholeDegreesOf(parts)).ptr;
  *next++ = ' ';
  const double minutes = minutesOf(parts);
  // The usual minutes, below 99.999995, written straight; the rest by the general rule.
  if (std::uint64_t scaled = 0;
      !std::signbit(minutes) && scaledAndRounded(minutes, 5, scaled) && scaled < 10000000) {
    const auto digits = static_cast<std::uint32_t>(scaled);  // 32-bit arithmetic is quicker
    const std::uint32_t whole = digits / 100000;
    *next++ = whole < 10 ? ' ' : static_cast<char>('0' + whole / 10);
    *next++ = static_cast<char>('0' + whole % 10);
    *next++ = '.';
    writeDigitsBefore(next + 5, digits % 100000, 5);
    return next + 5;
  }
  return next + writeFixed(next, minutes, 5, 8);
}

}  // namespace

// Two coordinates of whole degrees, a blank and writeFixed's text, and the words around them.
static_assert(GeoPosition::kDescriptionMax >= 2 * (12 + kFixedTextMax) + 32);

char* GeoPosition::writeDescription(char* next) const {
  next = writeText(next, "Latitude ");
  next = writeDegreesAndMinutes(next, latitude);
  next = writeText(next, latitude.hemisphere == LatHemisphere::North ? " North, Longitude "
                                                                     : " South, Longitude ");
  next = writeDegreesAndMinutes(next, longitude);
  return writeText(next, longitude.hemisphere == LonHemisphere::East ? " East" : " West");
}

void GeoPosition::describeTo(std::string& out) const {
  // Built in one buffer and appended once: the pieces are many and short.
  char text[kDescriptionMax];
  out.append(text, static_cast<std::size_t>(writeDescription(text) - text));
}
