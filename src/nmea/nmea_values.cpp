#include "nmea/nmea_values.h"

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

void GeoPosition::describeTo(std::string& out) const {
  out += "Latitude ";
  appendDecimal(out, latitude.wholeDegrees());
  out.push_back(' ');
  appendFixed(out, latitude.minutes(), 5, 8);
  out += latitude.hemisphere == LatHemisphere::North ? " North, Longitude " : " South, Longitude ";
  appendDecimal(out, longitude.wholeDegrees());
  out.push_back(' ');
  appendFixed(out, longitude.minutes(), 5, 8);
  out += longitude.hemisphere == LonHemisphere::East ? " East" : " West";
}
