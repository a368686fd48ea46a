#include "nmea/nmea_values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "nmea/field_text.h"
#include "nmea/nmea_sentence.h"

namespace {

constexpr double kOneSixtieth = 0.016666666666666666;

// The whole part w and its last two digits, w mod 100, of a ddmm.mmmm value.
struct CoordinateParts {
  double whole;
  double lastTwoDigits;
  double fraction;
};

CoordinateParts partsOf(double value) {
  double whole = std::floor(value);
  // Integer arithmetic where the whole part fits; fmod keeps C's sign rule beyond that.
  double lastTwoDigits = std::fabs(whole) < 1e15
                             ? static_cast<double>(static_cast<long long>(whole) % 100)
                             : std::fmod(whole, 100.0);
  return {whole, lastTwoDigits, value - whole};
}

}  // namespace

double CoordinateValue::decimalDegrees() const {
  CoordinateParts parts = partsOf(value);
  return (parts.whole - parts.lastTwoDigits) / 100.0 +
         (parts.lastTwoDigits + parts.fraction) * kOneSixtieth;
}

int CoordinateValue::wholeDegrees() const {
  double degrees = std::floor(decimalDegrees());
  if (std::isnan(degrees)) return 0;
  if (degrees >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (degrees <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(degrees);
}

double CoordinateValue::minutes() const {
  CoordinateParts parts = partsOf(value);
  return parts.lastTwoDigits + parts.fraction;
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
  next = std::to_chars(next, next + 16, coordinate.wholeDegrees()).ptr;
  *next++ = ' ';
  return next + writeFixed(next, coordinate.minutes(), 5, 8);
}

char* writeText(char* next, std::string_view text) {
  return std::copy(text.begin(), text.end(), next);
}

}  // namespace

void GeoPosition::describeTo(std::string& out) const {
  // Built in one buffer and appended once: the pieces are many and short.
  char text[2 * kFixedTextMax + 64];
  char* next = writeText(text, "Latitude ");
  next = writeDegreesAndMinutes(next, latitude);
  next = writeText(next, latitude.hemisphere == LatHemisphere::North ? " North, Longitude "
                                                                     : " South, Longitude ");
  next = writeDegreesAndMinutes(next, longitude);
  next = writeText(next, longitude.hemisphere == LonHemisphere::East ? " East" : " West");
  out.append(text, static_cast<std::size_t>(next - text));
}
