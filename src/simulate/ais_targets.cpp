/*
 * Builds the simulated AIS vessels, from a file, at random around a position, or both.
 * aisTargetsOf reads the file first and hands its vessels to makeAisTargets, so that the made ones
 * take other MMSIs, names and call signs. Both sources complete a vessel in fillParticulars. The
 * random draws come from generators seeded by the scenario, so their order matters: an added or
 * moved draw changes the vessels that follow.
 */
#include "simulate/ais_targets.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

namespace {

constexpr double kMetresPerMile = 1852.0;
constexpr double kMetresPerSecondPerKnot = kMetresPerMile / 3600.0;

// Maritime identification digits and the call sign prefix of their country.
struct Flag {
  std::uint32_t mid;
  std::string_view callsignPrefix;
};
constexpr Flag kFlags[] = {
    {211, "D"}, {219, "OU"}, {224, "EA"}, {227, "F"},  {232, "M"},  {235, "G"},  {244, "P"},
    {247, "I"}, {257, "L"},  {265, "S"},  {276, "ES"}, {305, "V2"}, {309, "C6"}, {338, "W"},
    {366, "W"}, {367, "K"},  {431, "J"},  {477, "VR"}, {538, "V7"}, {563, "9V"}, {636, "A8"},
};

constexpr std::string_view kFirstWords[] = {
    "NORDIC",  "ATLANTIC", "BALTIC", "NORTHERN", "SILVER", "GOLDEN",  "OCEAN",  "SEA",
    "MORNING", "EVENING",  "BLUE",   "ARCTIC",   "CORAL",  "PACIFIC", "CASTLE", "HARBOUR"};
constexpr std::string_view kSecondWords[] = {
    "STAR", "SPIRIT", "WIND",   "PRIDE",   "QUEEN",  "TRADER", "VOYAGER", "EXPRESS",
    "HAWK", "DAWN",   "RANGER", "PIONEER", "BREEZE", "WAVE",   "LADY",    "SWAN"};
constexpr std::string_view kPorts[] = {"HAMBURG",    "ROTTERDAM", "ANTWERP",     "FELIXSTOWE",
                                       "GOTHENBURG", "LE HAVRE",  "BREMERHAVEN", "GDANSK"};
// Repeated entries weight the even pick: 70 comes up in three of eight draws, 80 in two.
constexpr int kClassATypes[] = {70, 70, 70, 80, 80, 60, 30, 52};
constexpr int kClassBTypes[] = {37, 37, 36, 36, 30};

template <class T, std::size_t N>
const T& pick(const T (&items)[N], std::mt19937_64& random) {
  // The upper bound is inclusive, hence N - 1.
  return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

int between(int low, int high, std::mt19937_64& random) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

std::string callsignOf(const Flag& flag, std::mt19937_64& random) {
  constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string callsign(flag.callsignPrefix);
  while (callsign.size() < 5) callsign.push_back(kCharacters[between(0, 35, random)]);
  return callsign;
}

// Call sign, type, dimensions and voyage of a vessel whose identity is known.
void fillParticulars(AisTarget& target, std::mt19937_64& random, std::set<std::string>& callsigns) {
  // The first flag serves for an MMSI whose leading digits are not in the table, as a file may
  // hold.
  const Flag* flag = &kFlags[0];
  for (const Flag& candidate : kFlags) {
    // Dividing drops the last six of nine digits: 211456789 gives 211.
    if (candidate.mid == target.mmsi / 1000000) flag = &candidate;
  }
  // Draws again until the call sign is new to the set, which the caller shares among its vessels.
  do {
    target.callsign = callsignOf(*flag, random);
  } while (!callsigns.insert(target.callsign).second);
  if (target.classA) {
    target.shipType = pick(kClassATypes, random);
    const int length = between(40, 300, random);
    // A length of 200 divided by 6 gives a beam of 33. Short vessels are held at 8 or more.
    const int beam = std::max(8, length / between(5, 7, random));
    // The second part of each dimension is found by subtraction, so rounding loses nothing: 200
    // splits into 133 and 67, a beam of 33 into 16 and 17.
    target.toBow = length * 2 / 3;
    target.toStern = length - target.toBow;
    target.toPort = beam / 2;
    target.toStarboard = beam - target.toPort;
    target.imo = 9000000 + static_cast<std::uint32_t>(between(100000, 999999, random));
    target.destination = pick(kPorts, random);
  } else {
    target.shipType = pick(kClassBTypes, random);
    const int length = between(6, 20, random);
    const int beam = std::max(2, length / 3);
    // Lengths start at 6, so the bow part is at least 4.
    target.toBow = length - 2;
    target.toStern = 2;
    target.toPort = beam / 2;
    target.toStarboard = beam - target.toPort;
  }
}

bool readField(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  // The whole trimmed field must be a number. "12x" returns false although value has by then been
  // set to 12, so callers must go by the result.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Also strips quotes from the ends. The result is a view into the caller's text and lives no
// longer than that.
std::string_view trimmedField(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '"'))
    text.remove_suffix(1);
  return text;
}

std::string upper(std::string_view text) {
  // Cuts to the 20 characters an AIS name holds; only a to z are changed.
  std::string out(text.substr(0, 20));
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::pair<double, double> AisTarget::positionAfter(double seconds) const {
  double latitudeNow = latitude;
  double longitudeNow = longitude;
  // Follows a rhumb line, which keeps the course constant, and starts from the initial position
  // each time, so errors do not add up over calls. At 10 knots, 360 s gives 1852 m.
  GeographicLib::Rhumb::WGS84().Direct(latitude, longitude, course,
                                       speedKnots * kMetresPerSecondPerKnot * seconds, latitudeNow,
                                       longitudeNow);
  return {latitudeNow, longitudeNow};
}

std::vector<AisTarget> makeAisTargets(int count, double rangeMiles, double latitude,
                                      double longitude, std::uint64_t seed,
                                      const std::vector<AisTarget>& others) {
  // The constant gives this generator another sequence than the one in parseAisTargets, though
  // both start from the same scenario seed.
  std::mt19937_64 random(seed ^ 0xA15A15A15ull);
  std::set<std::uint32_t> mmsis;
  std::set<std::string> names;
  std::set<std::string> callsigns;
  for (const AisTarget& other : others) {
    mmsis.insert(other.mmsi);
    names.insert(other.name);
    callsigns.insert(other.callsign);
  }
  std::vector<AisTarget> targets;
  for (int i = 0; i < count; ++i) {
    AisTarget target;
    // Every fifth vessel is Class B: 20 %.
    target.classA = i % 5 != 4;
    const Flag& flag = pick(kFlags, random);
    // The flag's three digits followed by six random ones, drawn again while the number is taken.
    do {
      target.mmsi =
          flag.mid * 1000000 + static_cast<std::uint32_t>(between(100000, 999999, random));
    } while (!mmsis.insert(target.mmsi).second);
    // At most 8 + 1 + 7 + 1 + 3 characters: names fit the 20 of AIS and stay unique there.
    const std::string name =
        std::string(pick(kFirstWords, random)) + " " + std::string(pick(kSecondWords, random));
    target.name = name;
    // A name already in use gets a number: "NORDIC STAR", then "NORDIC STAR 2", "NORDIC STAR 3".
    for (int n = 2; !names.insert(target.name).second; ++n)
      target.name = name + " " + std::to_string(n);
    // The square root spreads vessels evenly over the area: a quarter of the draws fall below 0.25
    // and so within half the range, which is a quarter of the circle. Without it they would crowd
    // the centre.
    const double distance =
        rangeMiles * kMetresPerMile * std::sqrt(std::uniform_real_distribution<>(0, 1)(random));
    const double bearing = std::uniform_real_distribution<>(0, 360)(random);
    GeographicLib::Geodesic::WGS84().Direct(latitude, longitude, bearing, distance, target.latitude,
                                            target.longitude);
    target.speedKnots = std::round(std::uniform_real_distribution<>(0, 20)(random) * 10) / 10;
    target.course = std::round(std::uniform_real_distribution<>(0, 360)(random) * 10) / 10;
    // Rounding to tenths can turn 359.96 into 360, which is the same course as 0.
    if (target.course >= 360) target.course = 0;
    fillParticulars(target, random, callsigns);
    targets.push_back(std::move(target));
  }
  return targets;
}

std::string loadAisTargetFile(const std::string& path, std::uint64_t seed,
                              std::vector<AisTarget>& out) {
  // Opened in binary, so a "\r" before the line end may remain; the field readers strip it.
  std::ifstream file(path, std::ios::binary);
  if (!file) return path + ": cannot read it";
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return parseAisTargets(text, path, seed, out);
}

std::string parseAisTargets(const std::string& text, const std::string& path, std::uint64_t seed,
                            std::vector<AisTarget>& out) {
  std::istringstream in(text);
  std::mt19937_64 random(seed ^ 0xF11Eull);
  std::set<std::string> callsigns;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ", line " + std::to_string(number) + ": ";
    // Blank lines are skipped but still numbered, so messages match the line seen in an editor.
    if (trimmedField(line).empty()) continue;
    std::vector<std::string_view> fields;
    std::string_view rest = line;
    while (true) {
      const std::size_t comma = rest.find(',');
      // The fields are views into line and hold only until the next getline. A comma splits even
      // inside quotes, and a trailing comma yields an empty last field.
      fields.push_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    double mmsi = 0;
    // Only the first line may be a header, recognised by a first field that is not a number.
    if (number == 1 && !readField(fields[0], mmsi)) continue;  // a header
    AisTarget target;
    // The field count is tested before fields[6] is touched, and again first in the condition
    // below, so a short line never reads past the end.
    const std::string_view kind = fields.size() == 7 ? trimmedField(fields[6]) : "";
    if (fields.size() != 7 || !readField(fields[0], mmsi) ||
        !readField(fields[2], target.latitude) || !readField(fields[3], target.longitude) ||
        !readField(fields[4], target.speedKnots) || !readField(fields[5], target.course) ||
        (kind != "A" && kind != "B")) {
      return where + "expected mmsi,name,lat,lon,speed_kn,course,class (A or B)";
    }
    // The MMSI was read as a double, so the floor comparison is what refuses fractions such as
    // 211000000.5.
    if (mmsi < 1 || mmsi > 999999999 || mmsi != std::floor(mmsi))
      return where + "MMSI not 1 to 999999999";
    if (std::fabs(target.latitude) > 90 || std::fabs(target.longitude) > 180)
      return where + "position outside -90 to 90, -180 to 180";
    if (target.speedKnots < 0 || target.speedKnots > 102.2)
      return where + "speed not 0 to 102.2 kn";
    if (target.course < 0 || target.course >= 360) return where + "course not 0 to 359.9";
    target.mmsi = static_cast<std::uint32_t>(mmsi);
    target.name = upper(trimmedField(fields[1]));
    target.classA = kind == "A";
    fillParticulars(target, random, callsigns);
    // Targets are appended as lines pass, so after an error out still holds those of the earlier
    // lines.
    out.push_back(std::move(target));
  }
  return "";
}

std::string aisTargetsOf(const Scenario& scenario, double latitude, double longitude,
                         std::vector<AisTarget>& out) {
  // Needed because the file loader appends to what is there.
  out.clear();
  if (!scenario.aisFile.empty()) {
    const std::string error = loadAisTargetFile(scenario.aisFile, scenario.seed, out);
    if (!error.empty()) return error;
  }
  // out holds just the file's vessels at this point. With aisTargets at 0 nothing is made and they
  // stand alone.
  std::vector<AisTarget> made = makeAisTargets(scenario.aisTargets, scenario.aisRange, latitude,
                                               longitude, scenario.seed, out);
  out.insert(out.end(), made.begin(), made.end());
  return "";
}
