/*
 * Reads the fleet options from text into FleetSettings and forms the receivers' ids. Each option
 * is checked in full before anything is stored, so a refused text leaves the earlier setting in
 * place. The shared readers accept a number only when it uses up its whole text.
 */
#include "simulate/fleet_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

bool readNumber(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars stops at the first character that does not fit, so "10km" is caught by comparing
  // end. It also reads "inf" and "nan", which isfinite refuses.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

// Exactly N numbers separated by commas.
template <std::size_t N>
bool readNumbers(std::string_view text, std::array<double, N>& values) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t comma = text.find(',');
    // A comma must follow every number but the last: for N = 2, both "5" and "1,2,3" fail here.
    if ((comma == std::string_view::npos) != (i + 1 == N)) return false;
    if (!readNumber(text.substr(0, comma), values[i])) return false;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return true;
}

// Unlike readNumber it strips no spaces, so " 5" is refused. The range is checked on the wide
// value, before the cast could cut it.
bool readWhole(std::string_view text, long long low, long long high, int& value) {
  long long read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  if (read < low || read > high) return false;
  value = static_cast<int>(read);
  return true;
}

// Ids go into topics and tag blocks: no separators of either.
bool idCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

}  // namespace

std::string applyFleetCount(FleetSettings& fleet, std::string_view text) {
  if (!readWhole(text, 1, kMostFleetReceivers, fleet.count)) {
    return "--fleet: expected a whole number of receivers from 1 to " +
           std::to_string(kMostFleetReceivers) + ", not " + quoted(text);
  }
  return "";
}

std::string applyFleetArea(FleetSettings& fleet, std::string_view text) {
  std::array<double, 3> values{};
  if (!readNumbers(text, values)) {
    return "--fleet-area: expected LAT,LON,RADIUS_KM, not " + quoted(text);
  }
  if (std::abs(values[0]) > 90 || std::abs(values[1]) > 180) {
    return "--fleet-area: " + quoted(text) + " is no latitude and longitude";
  }
  // A radius of 0 is refused, 2000 is accepted.
  if (values[2] <= 0 || values[2] > 2000) {
    return "--fleet-area: the radius " + quoted(text) + " is outside 0 to 2000 km";
  }
  fleet.area = FleetArea{values[0], values[1], values[2]};
  return "";
}

std::string applyFleetSpeed(FleetSettings& fleet, std::string_view text) {
  std::array<double, 2> values{};
  // MIN equal to MAX is allowed and gives every receiver that one speed.
  if (!readNumbers(text, values) || values[0] < 0 || values[1] < values[0]) {
    return "--fleet-speed: expected MIN,MAX in m/s with 0 <= MIN <= MAX, not " + quoted(text);
  }
  fleet.speedMin = values[0];
  fleet.speedMax = values[1];
  return "";
}

std::string applyFleetIdPrefix(FleetSettings& fleet, std::string_view text) {
  // An empty prefix passes, and the ids are then digits alone.
  for (const char c : text) {
    if (!idCharacter(c)) {
      return "--fleet-id-prefix: " + quoted(text) +
             " may hold only letters, digits, \"-\", \"_\" and \".\"";
    }
  }
  fleet.idPrefix = std::string(text);
  return "";
}

std::string applyFleetFirstId(FleetSettings& fleet, std::string_view text) {
  if (!readWhole(text, 0, 999999999, fleet.firstId)) {
    return "--fleet-first-id: expected a whole number from 0, not " + quoted(text);
  }
  return "";
}

std::string fleetReceiverId(const FleetSettings& fleet, int index) {
  char number[16];
  // Five digits are the least, not the most: 7 gives "00007" and 123456 is printed in full. At the
  // limits above the largest number is 999999999 + 99999, ten digits, which fits the buffer.
  std::snprintf(number, sizeof number, "%05lld", static_cast<long long>(fleet.firstId) + index);
  return fleet.idPrefix + number;
}
