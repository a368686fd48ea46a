#include "simulate/constellation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "simulate/route_file.h"

namespace {

constexpr double kMu = 3.986005e14;                 // m^3/s^2, WGS-84 as GPS uses it
constexpr double kEarthRotation = 7.2921151467e-5;  // rad/s
constexpr double kRadiansPerDegree = M_PI / 180.0;
// GPS time runs ahead of UTC by the leap seconds since 1980.
constexpr auto kGpsMinusUtc = std::chrono::seconds(18);
const SimTime kGpsEpoch = std::chrono::sys_days(std::chrono::year(1980) / 1 / 6);
// The nominal constellations' reference week (GPS week 2400, 2026-01-04).
const SimTime kNominalWeek = kGpsEpoch + std::chrono::weeks(2400);

// Satellites per plane spread evenly, planes shifted against each other so that the sky fills.
std::vector<AlmanacEntry> nominal(GnssSystem system, int count, int planes, double inclination,
                                  double semiMajorAxis, double planeShift) {
  std::vector<AlmanacEntry> entries;
  for (int i = 0; i < count; ++i) {
    const int plane = i % planes;
    const int slot = i / planes;
    const int inPlane = count / planes + (plane < count % planes ? 1 : 0);
    AlmanacEntry entry;
    entry.system = system;
    entry.id = i + 1;
    entry.inclination = inclination * kRadiansPerDegree;
    entry.sqrtSemiMajorAxis = std::sqrt(semiMajorAxis);
    entry.rightAscension = (360.0 / planes * plane) * kRadiansPerDegree;
    entry.meanAnomaly = (360.0 / inPlane * slot + planeShift * plane) * kRadiansPerDegree;
    entry.weekStart = kNominalWeek;
    entries.push_back(entry);
  }
  return entries;
}

bool readYumaNumber(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

// A number read from the file as a message shows it: "40", "7.5", "4e+99".
std::string yumaNumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// The highest week number taken: weeks are counted from 1980, modulo 1024 in YUMA files.
constexpr double kLatestWeek = 100000;

// The YUMA keys in the order a block lists them; the value follows the colon.
constexpr std::string_view kYumaKeys[] = {"ID",
                                          "Health",
                                          "Eccentricity",
                                          "Time of Applicability",
                                          "Orbital Inclination",
                                          "Rate of Right Ascen",
                                          "SQRT(A)",
                                          "Right Ascen at Week",
                                          "Argument of Perigee",
                                          "Mean Anom",
                                          "Af0",
                                          "Af1",
                                          "week"};

}  // namespace

std::vector<AlmanacEntry> nominalGps(int count) {
  // Half a sidereal day, so the ground tracks repeat every day as they do in the sky.
  return nominal(GnssSystem::Gps, count, 6, 55.0, 26'561'764.0, 15.0);
}
std::vector<AlmanacEntry> nominalGlonass() {
  return nominal(GnssSystem::Glonass, 24, 3, 64.8, 25'508'200.0, 15.0);
}
std::vector<AlmanacEntry> nominalGalileo() {
  return nominal(GnssSystem::Galileo, 24, 3, 56.0, 29'599'800.0, 15.0);
}

bool parseYumaAlmanac(const std::string& text, const std::string& name,
                      std::vector<AlmanacEntry>& entries, std::string& error) {
  entries.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::array<double, std::size(kYumaKeys)> values{};
  std::size_t next = 0;  // the key expected next in the current block
  auto fail = [&](const std::string& why) {
    error = name + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    const std::size_t colon = line.find(':');
    if (line.find_first_not_of(" \t\r") == std::string::npos || line.starts_with("*")) continue;
    if (colon == std::string::npos) return fail("expected \"key: value\", not \"" + line + "\"");
    const std::string_view key(line.data(), colon);
    if (next >= std::size(kYumaKeys) || !key.starts_with(kYumaKeys[next])) {
      return fail("expected " + std::string(kYumaKeys[next % std::size(kYumaKeys)]) + ", not \"" +
                  line + "\"");
    }
    if (!readYumaNumber(std::string_view(line).substr(colon + 1), values[next])) {
      return fail("the value of " + std::string(kYumaKeys[next]) + " is not a number");
    }
    if (++next < std::size(kYumaKeys)) continue;
    next = 0;
    if (values[1] != 0) continue;  // unhealthy: not in the sky for receivers
    // Checked before they become whole numbers: a conversion out of range is undefined.
    if (values[0] < 1 || values[0] > 32 || values[6] < 1000) {
      return fail("satellite " + yumaNumberText(values[0]) + " has no usable orbit");
    }
    if (values[12] < 0 || values[12] > kLatestWeek) {
      return fail("week " + yumaNumberText(values[12]) + " is out of range");
    }
    AlmanacEntry entry;
    entry.id = static_cast<int>(values[0]);
    entry.eccentricity = values[2];
    entry.referenceTime = values[3];
    entry.inclination = values[4];
    entry.rateOfRightAscension = values[5];
    entry.sqrtSemiMajorAxis = values[6];
    entry.rightAscension = values[7];
    entry.argumentOfPerigee = values[8];
    entry.meanAnomaly = values[9];
    // YUMA weeks are counted modulo 1024 since 1980; take the latest rollover that fits.
    int week = static_cast<int>(values[12]) % 1024;
    while (week + 1024 <= 2400 + 512) week += 1024;
    entry.weekStart = kGpsEpoch + std::chrono::weeks(week);
    entries.push_back(entry);
  }
  if (next != 0) return fail("the last satellite's block is cut short");
  if (entries.empty()) {
    error = name + ": the almanac lists no healthy satellite";
    return false;
  }
  return true;
}

bool loadYumaAlmanac(const std::string& path, std::vector<AlmanacEntry>& entries,
                     std::string& error) {
  std::string text;
  return readWholeFile(path, text, error) && parseYumaAlmanac(text, path, entries, error);
}

std::array<double, 3> satellitePosition(const AlmanacEntry& entry, SimTime time) {
  const double sinceWeek = secondsBetween(entry.weekStart, time + kGpsMinusUtc);
  const double tk = sinceWeek - entry.referenceTime;
  const double a = entry.sqrtSemiMajorAxis * entry.sqrtSemiMajorAxis;
  const double meanMotion = std::sqrt(kMu / (a * a * a));
  const double mean = entry.meanAnomaly + meanMotion * tk;
  const double e = entry.eccentricity;
  double eccentric = mean;
  for (int i = 0; i < 8; ++i) {
    eccentric = mean + e * std::sin(eccentric);
  }
  const double trueAnomaly =
      std::atan2(std::sqrt(1 - e * e) * std::sin(eccentric), std::cos(eccentric) - e);
  const double u = trueAnomaly + entry.argumentOfPerigee;
  const double r = a * (1 - e * std::cos(eccentric));
  const double node = entry.rightAscension + (entry.rateOfRightAscension - kEarthRotation) * tk -
                      kEarthRotation * entry.referenceTime;
  const double x = r * std::cos(u);
  const double y = r * std::sin(u);
  const double cosI = std::cos(entry.inclination);
  return {x * std::cos(node) - y * cosI * std::sin(node),
          x * std::sin(node) + y * cosI * std::cos(node), y * std::sin(entry.inclination)};
}
