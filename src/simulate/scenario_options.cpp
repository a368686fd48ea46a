/*
 * Turns option text into fields of a Scenario and back, with one table, kOptions, as the meeting
 * point. A row pairs an apply function, which parses, checks and stores a value, with a text
 * function that writes the stored value out again. applyScenarioOption finds the row by name and
 * hands the text to its apply function; an empty string coming back means success, anything else
 * is the message to show. The apply functions written out here touch the scenario after their
 * checks have passed, so refused text leaves the old setting in place. checkScenario compares
 * settings with one another and therefore belongs after the last of them has been applied.
 */
#include "simulate/scenario_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "simulate/ais_options.h"
#include "simulate/event_options.h"
#include "simulate/ubx_writer.h"

namespace {

// The position in this list is the value of the SentenceKind: applySentences casts the index to
// the enum and sentenceName indexes with the enum. A new name must go in at the same place in
// both, and the names from RMB on must stay last, because checkScenario treats that whole tail as
// needing a route.
constexpr std::array<std::string_view, 17> kSentenceNames = {
    "GGA", "RMC", "GLL", "VTG", "GSA", "GSV", "ZDA", "GNS", "GST",
    "RMB", "APB", "XTE", "BWC", "BOD", "WPL", "RTE", "AAM"};
// Used for a membership test alone; the talker is stored as text, so the order here carries no
// meaning.
constexpr std::array<std::string_view, 4> kTalkers = {"GP", "GN", "GL", "GA"};
// Same order as NmeaVersion, since the index is cast to it and back.
constexpr std::array<std::string_view, 3> kVersions = {"2.1", "2.3", "4.11"};
// Same order as RouteEnd, since the index is cast to it and back.
constexpr std::array<std::string_view, 3> kRouteEnds = {"stop", "loop", "reverse"};

// Strips spaces but not tabs or line ends. The result is a view into the caller's text and lives
// no longer than that text does.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The whole text must be one finite number: "12x" fails because parsing stops before the end,
// "inf" because of the isfinite test, and blank text because nothing is left after trimming. On
// failure value may already have been overwritten ("12x" leaves 12 in it), so callers pass a local
// and copy it once the result is true.
bool readNumber(std::string_view text, double& value) {
  text = trimmed(text);
  // from_chars takes a minus sign but no plus sign, so "+5" has to lose its sign first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Ten significant digits without trailing zeros: 545.4 gives "545.4" and 5.0 gives "5". A limit as
// large as 1e9 still prints in full, not with an exponent. A longitude of three whole digits keeps
// seven decimals.
std::string numberText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A number within [low, high]; the message names the option and the value.
std::string readInRange(std::string_view option, std::string_view text, double low, double high,
                        double& value) {
  // Parsed into a local because value is usually the scenario's own field, which must survive a
  // refusal.
  double read = 0;
  if (!readNumber(text, read)) return std::string(option) + ": not a number: " + quoted(text);
  // Both limits are themselves allowed.
  if (read < low || read > high) {
    return std::string(option) + ": " + quoted(text) + " is outside " + numberText(low) + " to " +
           numberText(high);
  }
  value = read;
  return "";
}

// Exact, case-sensitive match, so "gga" is not found. The result is the index that callers cast to
// an enum, or -1, which they must test before the cast.
template <std::size_t N>
int indexIn(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<int>(i);
  }
  return -1;
}

// Reads the parts between commas one at a time. "48.1,11.5" takes two passes, leaves count at 2
// and keeps the present altitude; a third part replaces it. Empty parts, as in "48.1,", are
// refused by readNumber.
std::string applyPosition(Scenario& s, std::string_view text) {
  std::array<double, 3> values{0, 0, s.altitude};
  std::size_t count = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // The count test has to come first: with "1,2,3,4" the fourth pass has count 3, and the short
    // circuit returns the error before values[3] is touched.
    if (count == values.size() || !readNumber(rest.substr(0, comma), values[count])) {
      return "--position: expected LAT,LON[,ALT] in decimal degrees and metres, not " +
             quoted(text);
    }
    ++count;
    // No comma left means that the part just read was the last; substr with npos has taken all of
    // rest.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // A lone number gets through the loop, so the missing longitude is caught here.
  if (count < 2) {
    return "--position: expected LAT,LON[,ALT] in decimal degrees and metres, not " + quoted(text);
  }
  if (std::abs(values[0]) > 90)
    return "--position: latitude " + numberText(values[0]) + " is outside -90 to 90";
  if (std::abs(values[1]) > 180)
    return "--position: longitude " + numberText(values[1]) + " is outside -180 to 180";
  // Stored after both range checks, so a good latitude is never kept beside a refused longitude.
  // The altitude has no limits beyond being finite.
  s.latitude = values[0];
  s.longitude = values[1];
  if (count == 3) s.altitude = values[2];
  return "";
}

// The unit is cut off the end and turned into a factor, and the field is always kept in m/s. "36
// km/h" becomes 36 * 1000 / 3600 = 10, and "10kn" becomes 10 * 1852 / 3600, about 5.144. Without a
// suffix the factor stays 1. The space before a unit is removed by readNumber.
std::string applySpeed(Scenario& s, std::string_view text) {
  std::string_view number = trimmed(text);
  double factor = 1;
  if (number.ends_with("km/h")) {
    number.remove_suffix(4);
    factor = 1000.0 / 3600.0;
  } else if (number.ends_with("kn")) {
    number.remove_suffix(2);
    factor = 1852.0 / 3600.0;
  } else if (number.ends_with("m/s")) {
    number.remove_suffix(3);
  }
  double value = 0;
  if (!readNumber(number, value)) {
    return "--speed: expected a number of m/s (or with kn or km/h), not " + quoted(text);
  }
  // Tested before scaling, which is enough because the factors are positive. There is no upper
  // limit.
  if (value < 0) return "--speed: " + quoted(text) + " is negative";
  s.speed = value * factor;
  return "";
}

std::string applyCourse(Scenario& s, std::string_view text) {
  double value = 0;
  std::string error = readInRange("--course", text, 0, 360, value);
  // 360 is accepted as input but stored as 0, so the course stays from 0 up to but not including
  // 360.
  if (error.empty()) s.course = std::fmod(value, 360.0);
  return error;
}

// A radius of 0 switches the circle off, which is why the range starts there; checkScenario looks
// for a radius above 0.
std::string applyCircle(Scenario& s, std::string_view text) {
  return readInRange("--circle", text, 0, 1e6, s.circleRadius);
}

// Keeps the path exactly as given, spaces included, and does not open the file, so a wrong path
// goes unnoticed here. Empty text clears the route, as checkScenario reads an empty path as no
// route.
std::string applyRoute(Scenario& s, std::string_view text) {
  s.routePath = std::string(text);
  return "";
}

// The text must match exactly, without surrounding spaces.
std::string applyRouteEnd(Scenario& s, std::string_view text) {
  const int index = indexIn(kRouteEnds, text);
  if (index < 0) return "--route-end: " + quoted(text) + " is not stop, loop or reverse";
  s.routeEnd = static_cast<RouteEnd>(index);
  return "";
}

// The lower limit keeps the rate above zero; 0.1 means one burst in 10 s.
std::string applyRate(Scenario& s, std::string_view text) {
  return readInRange("--rate", text, 0.1, 10, s.rate);
}

// Order and repeats are kept, so "GGA,RMC,GGA" gives three entries and GGA twice in a burst.
// Spaces around a name are dropped. Empty text counts as one empty name and is refused, so this
// function cannot leave the list empty.
std::string applySentences(Scenario& s, std::string_view text) {
  std::vector<SentenceKind> kinds;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = trimmed(rest.substr(0, comma));
    const int index = indexIn(kSentenceNames, name);
    if (index < 0) {
      return "--sentences: unknown sentence " + quoted(name) +
             " (use GGA, RMC, GLL, VTG, GSA, GSV, ZDA, GNS, GST, RMB, APB, XTE, BWC, BOD, WPL, "
             "RTE or AAM)";
    }
    kinds.push_back(static_cast<SentenceKind>(index));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Replaces the list in one go after the last name has been recognised; one unknown name leaves
  // the old list whole.
  s.sentences = std::move(kinds);
  return "";
}

std::string applyTalker(Scenario& s, std::string_view text) {
  if (indexIn(kTalkers, text) < 0) {
    return "--talker: unknown talker " + quoted(text) + " (use GP, GN, GL or GA)";
  }
  s.talker = std::string(text);
  return "";
}

// The index found in kVersions is the enum value.
std::string applyVersion(Scenario& s, std::string_view text) {
  const int index = indexIn(kVersions, text);
  if (index < 0) return "--nmea: " + quoted(text) + " is not 2.1, 2.3 or 4.11";
  s.version = static_cast<NmeaVersion>(index);
  return "";
}

// Reads a double first, so "4.0" and "4e0" pass as 4 while "4.5" is refused. The limits are ints
// and are checked before the cast, so the cast cannot overflow.
std::string readWhole(std::string_view option, std::string_view text, int low, int high,
                      int& value) {
  double read = 0;
  std::string error = readInRange(option, text, low, high, read);
  if (!error.empty()) return error;
  if (read != std::floor(read)) return std::string(option) + ": " + quoted(text) + " is not whole";
  value = static_cast<int>(read);
  return "";
}

// The limits matter to coordinateText, which uses the number as a power of ten and as a field
// width.
std::string applyDecimals(Scenario& s, std::string_view text) {
  return readWhole("--decimals", text, 2, 6, s.decimals);
}

// Blank text is a valid value here: it removes the start time, and the table's text function
// writes an unset time as "", so both directions agree.
std::string applyStartTime(Scenario& s, std::string_view text) {
  if (trimmed(text).empty()) {
    s.startTime.reset();
    return "";
  }
  SimTime time;
  if (!parseIsoTime(trimmed(text), time)) {
    return "--start-time: expected a UTC time of the years 1900 to 2200 such as "
           "2026-06-01T12:00:00Z, not " +
           quoted(text);
  }
  s.startTime = time;
  return "";
}

// Negative numbers are refused because a field below 0 is what the table's text function reads as
// "not given".
std::string applyNoFixAfter(Scenario& s, std::string_view text) {
  return readInRange("--no-fix-after", text, 0, 1e9, s.noFixAfter);
}
// 0 is a valid value with a meaning of its own: the lost fix does not come back.
std::string applyNoFixFor(Scenario& s, std::string_view text) {
  return readInRange("--no-fix-for", text, 0, 1e9, s.noFixFor);
}
std::string applyColdStart(Scenario& s, std::string_view text) {
  return readInRange("--cold-start", text, 0, 1e9, s.coldStart);
}
// With 0 the positions get no noise, and the GST sentence then falls back on its own assumed range
// error.
std::string applyNoise(Scenario& s, std::string_view text) {
  return readInRange("--noise", text, 0, 1000, s.noise);
}

// Parsed as an integer and not through readNumber, because a double holds whole numbers exactly
// only up to 2^53 and a larger seed would change silently. Signs are refused, "+1" as well as
// "-1", and so is a value beyond 64 bits.
std::string applySeed(Scenario& s, std::string_view text) {
  const std::string_view digits = trimmed(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return "--seed: expected a whole number from 0, not " + quoted(text);
  }
  s.seed = value;
  return "";
}

// Stores the path without opening the file.
std::string applyAlmanac(Scenario& s, std::string_view text) {
  s.almanacPath = std::string(text);
  return "";
}
// 0 is not accepted, since that is the value gga writes by itself while there is no fix.
std::string applyQuality(Scenario& s, std::string_view text) {
  return readWhole("--quality", text, 1, 8, s.quality);
}
// 1 is not accepted, since gsa writes it by itself while there is no fix.
std::string applyFixMode(Scenario& s, std::string_view text) {
  return readWhole("--fix-mode", text, 2, 3, s.fixMode);
}
std::string applySatellites(Scenario& s, std::string_view text) {
  return readWhole("--satellites", text, 24, 31, s.satellites);
}
// Stops short of 90, where nothing but the zenith would remain in view.
std::string applyMask(Scenario& s, std::string_view text) {
  return readInRange("--mask", text, 0, 89, s.elevationMask);
}

// Used in both directions: applyProtocol casts the index to WireProtocol, and the table's text
// function indexes with the enum. The two orders must stay the same.
constexpr std::array<std::string_view, 3> kProtocols = {"nmea", "ubx", "nmea+ubx"};

std::string applyProtocol(Scenario& s, std::string_view text) {
  const int index = indexIn(kProtocols, trimmed(text));
  if (index < 0) return "--protocol: " + quoted(text) + " is not nmea, ubx or nmea+ubx";
  s.protocol = static_cast<WireProtocol>(index);
  return "";
}

// Works as applySentences does, with order and repeats kept and the old list untouched on an
// error, but the names are resolved by ubxKindOf.
std::string applyUbxMessages(Scenario& s, std::string_view text) {
  std::vector<UbxMessageKind> kinds;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = trimmed(rest.substr(0, comma));
    UbxMessageKind kind;
    if (!ubxKindOf(name, kind)) {
      return "--ubx: unknown message " + quoted(name) +
             " (use NAV-PVT, NAV-DOP, NAV-SAT, NAV-TIMEGPS, NAV-STATUS, NAV-EOE, NAV-POSLLH, "
             "NAV-VELNED, NAV-SOL or NAV-TIMEUTC)";
    }
    kinds.push_back(kind);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  s.ubxMessages = std::move(kinds);
  return "";
}

// The commas make the result readable by applyUbxMessages again; an empty list gives "".
std::string ubxMessagesText(const Scenario& s) {
  std::string text;
  for (const UbxMessageKind kind : s.ubxMessages) {
    if (!text.empty()) text += ",";
    text += ubxKindName(kind);
  }
  return text;
}

// Writes the altitude too, so applying the text to another scenario replaces all three values and
// does not leave that scenario's altitude in place.
std::string positionText(const Scenario& s) {
  return numberText(s.latitude) + "," + numberText(s.longitude) + "," + numberText(s.altitude);
}

// clang-format off
const ScenarioOption kOptions[] = {
  {"position", "LAT,LON[,ALT]", "Start point (or circle centre) in decimal degrees and metres (default 48.1173,11.5167,545.4)",
   applyPosition, positionText, "Start position (lat, lon, alt m)", "Start and motion"},
  {"speed", "VALUE", "Speed in m/s, or with a suffix kn or km/h (default 0)",
   applySpeed, [](const Scenario& s) { return numberText(s.speed); }, "Speed (m/s, or kn / km/h)", "Start and motion"},
  {"course", "DEG", "Course over ground in degrees true; the course of a rhumb line (default 0)",
   applyCourse, [](const Scenario& s) { return numberText(s.course); }, "Course (degrees true)", "Start and motion"},
  {"circle", "RADIUS_M", "Go round a circle of this radius about the position (default 0: a straight course)",
   applyCircle, [](const Scenario& s) { return numberText(s.circleRadius); }, "Circle radius (m, 0: a straight course)", "Start and motion"},
  {"route", "FILE", "Follow a route from a GPX file (track, route or waypoints) or a CSV of lat,lon[,speed] (default none)",
   applyRoute, [](const Scenario& s) { return s.routePath; }, "Route file (GPX or CSV)", "Route"},
  {"route-end", "stop|loop|reverse", "What happens at the end of the route (default stop)",
   applyRouteEnd, [](const Scenario& s) { return std::string(routeEndName(s.routeEnd)); }, "At the end of the route", "Route"},
  {"rate", "HZ", "Bursts per second, 0.1 to 10 (default 1)",
   applyRate, [](const Scenario& s) { return numberText(s.rate); }, "Bursts per second (Hz)", "Sentences"},
  {"sentences", "GGA,RMC,...", "Sentences of a burst, in this order (default GGA,GSA,GSV,RMC,VTG)",
   applySentences, [](const Scenario& s) { return sentenceListText(s.sentences); }, "Sentences of a burst", "Sentences"},
  {"talker", "GP|GN|GL|GA", "Talker; GN adds GLONASS and Galileo to GPS (default GP)",
   applyTalker, [](const Scenario& s) { return s.talker; }, "Talker", "Sentences"},
  {"nmea", "2.1|2.3|4.11", "NMEA 0183 version: mode fields from 2.3, system and signal IDs in 4.11 (default 2.3)",
   applyVersion, [](const Scenario& s) { return std::string(versionName(s.version)); }, "NMEA 0183 version", "Sentences"},
  {"decimals", "N", "Decimals of the minutes of latitude and longitude, 2 to 6 (default 4)",
   applyDecimals, [](const Scenario& s) { return std::to_string(s.decimals); }, "Decimals of the minutes", "Sentences"},
  {"start-time", "ISO8601", "UTC start time such as 2026-06-01T12:00:00Z, then running at real pace (default the system clock)",
   applyStartTime, [](const Scenario& s) { return s.startTime ? formatIsoTime(*s.startTime) : std::string(); }, "Start time (UTC, ISO 8601)", "Start and motion"},
  {"no-fix-after", "S", "Lose the fix this many seconds after the start (default never)",
   applyNoFixAfter, [](const Scenario& s) { return s.noFixAfter < 0 ? std::string() : numberText(s.noFixAfter); }, "Lose the fix after (s)", "Events"},
  {"no-fix-for", "S", "Seconds the lost fix stays lost (default 0: it does not come back)",
   applyNoFixFor, [](const Scenario& s) { return numberText(s.noFixFor); }, "Fix stays lost for (s)", "Events"},
  {"cold-start", "S", "Seconds without fix at the start, as after a cold start (default 0)",
   applyColdStart, [](const Scenario& s) { return numberText(s.coldStart); }, "Cold start: no fix for (s)", "Events"},
  {"noise", "SIGMA_M", "Horizontal position noise, standard deviation in metres (default 0)",
   applyNoise, [](const Scenario& s) { return numberText(s.noise); }, "Position noise (m, standard deviation)", "Noise and seed"},
  {"seed", "N", "Seed of the noise, so a run can be repeated (default 1)",
   applySeed, [](const Scenario& s) { return std::to_string(s.seed); }, "Noise seed", "Noise and seed"},
  {"almanac", "FILE", "YUMA almanac of the GPS satellites (default a nominal constellation)",
   applyAlmanac, [](const Scenario& s) { return s.almanacPath; }, "Almanac file (YUMA)", "Satellites and fix"},
  {"quality", "N", "GGA fix quality while there is a fix: 1 GPS, 2 DGPS, 4 RTK, ... (default 1)",
   applyQuality, [](const Scenario& s) { return std::to_string(s.quality); }, "GGA fix quality", "Satellites and fix"},
  {"fix-mode", "2|3", "GSA fix mode while there is a fix: 2 for 2D, 3 for 3D (default 3)",
   applyFixMode, [](const Scenario& s) { return std::to_string(s.fixMode); }, "Fix mode (2: 2D, 3: 3D)", "Satellites and fix"},
  {"satellites", "N", "Satellites of the nominal GPS constellation, 24 to 31 (default 31)",
   applySatellites, [](const Scenario& s) { return std::to_string(s.satellites); }, "GPS satellites (24 to 31)", "Satellites and fix"},
  {"mask", "DEG", "Elevation mask: lower satellites are not in view (default 5)",
   applyMask, [](const Scenario& s) { return numberText(s.elevationMask); }, "Elevation mask (degrees)", "Satellites and fix"},
  // Route navigation sentences, and the events a receiver under test meets.
  {"arrival-radius", "M", "Arrival circle: a waypoint is reached within this many metres (default 50)",
   [](Scenario& s, std::string_view text) { return readInRange("--arrival-radius", text, 0, 1e6, s.arrivalRadius); },
   [](const Scenario& s) { return numberText(s.arrivalRadius); }, "Arrival radius (m)", "Route"},
  {"route-info-every", "S", "Seconds between the route's WPL and RTE sentences (default 10)",
   [](Scenario& s, std::string_view text) { return readInRange("--route-info-every", text, 0.1, 86400, s.routeInfoEvery); },
   [](const Scenario& s) { return numberText(s.routeInfoEvery); }, "Waypoints and route list every (s)", "Route"},
  {"jam", "AT_S,FOR_S", "Jamming from AT_S: signals fade over 5 s, no fix for FOR_S, recovery over 5 s; several with ; (default none)",
   applyJams, jamsText, "Jamming (at s, for s)", "Events"},
  {"spoof", "AT_S,DIST_M,BEARING_DEG[,RATE_M_S]", "Spoofing from AT_S: the position moves DIST_M toward BEARING_DEG, at once or at RATE_M_S; several with ; (default none)",
   applySpoofs, spoofsText, "Spoofing (at s, distance m, bearing deg[, m/s])", "Events"},
  {"time-jump", "AT_S,SECONDS", "The reported UTC jumps by SECONDS (either sign) at AT_S; several with ; (default none)",
   applyTimeJumps, timeJumpsText, "Time jump (at s, by s)", "Events"},
  {"leap-second", "", "Announce and insert a leap second (23:59:60) at the next UTC midnight of the run (default off)",
   applyLeapSecond, leapSecondText, "Leap second at the next midnight", "Events"},
  // u-blox binary output.
  {"protocol", "nmea|ubx|nmea+ubx", "What the receiver sends: NMEA sentences, u-blox UBX frames, or both; with UBX it answers UBX polls and configuration (default nmea)",
   applyProtocol, [](const Scenario& s) { return std::string(kProtocols[static_cast<std::size_t>(s.protocol)]); }, "Protocol", "Sentences"},
  {"ubx", "MSG,...", "UBX messages of an epoch, in this order: NAV-PVT, NAV-DOP, NAV-SAT, NAV-TIMEGPS, NAV-STATUS, NAV-EOE, NAV-POSLLH, NAV-VELNED, NAV-SOL, NAV-TIMEUTC (default NAV-PVT,NAV-DOP,NAV-SAT,NAV-TIMEGPS,NAV-STATUS,NAV-EOE)",
   applyUbxMessages, ubxMessagesText, "UBX messages", "Sentences"},
  // AIS vessels around own ship, and tag blocks
  {"ais-targets", "N", "AIS vessels made up around own ship from the seed, 80 % Class A (default 0)",
   applyAisTargets, [](const Scenario& s) { return std::to_string(s.aisTargets); }, "AIS vessels (count)", "AIS"},
  {"ais-range", "NM", "Nautical miles from own ship within which the AIS vessels start (default 5)",
   applyAisRange, [](const Scenario& s) { return numberText(s.aisRange); }, "AIS vessels within (NM)", "AIS"},
  {"ais-file", "FILE", "CSV of AIS vessels: mmsi,name,lat,lon,speed_kn,course,class (A or B) (default none)",
   applyAisFile, [](const Scenario& s) { return s.aisFile; }, "AIS vessels from a CSV file", "AIS"},
  {"aivdo", "", "Own ship's position as an AIS !AIVDO report each epoch (default off)",
   applyAivdo, [](const Scenario& s) { return onOffText(s.aivdo); }, "Own ship as !AIVDO", "AIS"},
  {"tag-blocks", "", "Each sentence after a tag block \\s:ezerozade,c:UNIXTIME,n:LINE*hh\\ (default off)",
   applyTagBlocks, [](const Scenario& s) { return onOffText(s.tagBlocks); }, "Tag blocks before sentences", "Sentences"},
};
// clang-format on

}  // namespace

// The span refers to the static table, so it and pointers to its rows stay valid as long as the
// program runs.
std::span<const ScenarioOption> scenarioOptions() {
  return kOptions;
}

// Takes the name without dashes and compares it exactly. Callers must expect nullptr for an
// unknown name; otherwise the pointer leads into the static table and is not to be freed.
const ScenarioOption* findScenarioOption(std::string_view name) {
  for (const auto& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// An unknown name is reported as text like a bad value, so callers have one kind of failure to
// handle.
std::string applyScenarioOption(Scenario& scenario, std::string_view name, std::string_view text) {
  const ScenarioOption* option = findScenarioOption(name);
  if (option == nullptr) return "unknown setting " + quoted(name);
  return option->apply(scenario, text);
}

// There is no bounds check: kind must be one of the values that have a name in the table. The two
// functions below rely on the same.
std::string_view sentenceName(SentenceKind kind) {
  return kSentenceNames[static_cast<std::size_t>(kind)];
}
std::string_view versionName(NmeaVersion version) {
  return kVersions[static_cast<std::size_t>(version)];
}
std::string_view routeEndName(RouteEnd end) {
  return kRouteEnds[static_cast<std::size_t>(end)];
}

// Inverse of applySentences for a list with at least one entry.
std::string sentenceListText(const std::vector<SentenceKind>& sentences) {
  std::string text;
  for (const SentenceKind kind : sentences) {
    if (!text.empty()) text += ",";
    text += sentenceName(kind);
  }
  return text;
}

// Returns the first conflict it meets. The single options cannot do this, as they may be applied
// in any order and the other half of a pair may still be to come.
std::string checkScenario(const Scenario& scenario) {
  // A route and a circle would each decide where the receiver moves.
  if (!scenario.routePath.empty() && scenario.circleRadius > 0) {
    return "--route and --circle: choose one motion";
  }
  // The speed defaults to 0, so a radius given by itself ends up here.
  if (scenario.circleRadius > 0 && scenario.speed <= 0) {
    return "--circle: give a --speed above 0 to go round";
  }
  for (const SentenceKind kind : scenario.sentences) {
    // Relies on the enum's order: RMB and the kinds after it describe the way to a waypoint and
    // have nothing to report without a route.
    if (kind >= SentenceKind::RMB && scenario.routePath.empty()) {
      return "--sentences: " + std::string(sentenceName(kind)) + " needs a --route to navigate";
    }
  }
  return "";
}
