/*
 * Checks navigation along a route from the route points to the sentences read back from it.
 * waypointsOf gives the points IDs, RouteNavigator follows the legs between them, and
 * SentenceWriter puts its report into a burst that the decoders then parse. The navigator
 * remembers its leg from one advance to the next, so positions have to be fed to it in order of
 * time. Expected figures are worked out in metres and converted to nautical miles and knots where
 * the sentences use them.
 */
#include "simulate/leg_navigation.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <map>

#include "nmea/modern_decoder.h"
#include "nmea/nmea_decoder.h"
#include "nmea/pattern_messages.h"
#include "nmea/recommended_minimum_messages.h"
#include "nmea/route_message.h"
#include "simulate/route_sentences.h"
#include "simulate/scenario_options.h"
#include "simulate/sentence_writer.h"

namespace {

// North 1.1 km, east 1.1 km, south 1.1 km: three legs with two right turns.
std::vector<RoutePoint> threeLegs() {
  std::vector<RoutePoint> route(4);
  route[0] = {48.1000, 11.5000, {}, {}, {}, "Harbour"};
  // Left without a name to get a numbered ID; the names on either side cover plain text,
  // characters that NMEA reserves and a character outside ASCII.
  route[1] = {48.1100, 11.5000, {}, {}, {}, ""};
  route[2] = {48.1100, 11.5150, {}, {}, {}, "Buoy, red*"};
  route[3] = {48.1000, 11.5150, {}, {}, {}, "Pier \xC3\xA9"};  // UTF-8 from GPX
  return route;
}

// Places a position by bearing and distance from a waypoint, on the WGS84 ellipsoid. The azimuth
// points from the waypoint to the position, so a receiver 51 m short of a waypoint on a northbound
// leg is at azimuth 180. Speed and course are set apart from it and do not follow from the
// azimuth.
MotionState from(const Waypoint& waypoint, double azimuth, double distance, double speed = 5,
                 double course = 0) {
  MotionState state;
  GeographicLib::Geodesic::WGS84().Direct(waypoint.latitude, waypoint.longitude, azimuth, distance,
                                          state.latitude, state.longitude);
  state.speed = speed;
  state.course = course;
  return state;
}

NmeaSentence sentenceOf(const std::string& text) {
  NmeaSentence sentence;
  sentence.assign(text);
  return sentence;
}

// Puts a report into one comparable string, such as "START>WP002 arrived".
std::string legOf(const RouteReport& report) {
  return report.leg.origin.id + ">" + report.leg.destination.id +
         (report.leg.arrived() ? " arrived" : "");
}

TEST(LegNavigation, WaypointsAreNamedFromTheRouteElseNumbered) {
  const auto waypoints = waypointsOf(threeLegs());
  ASSERT_EQ(waypoints.size(), 4u);
  EXPECT_EQ(waypoints[0].id, "Harbour");
  // The number is the place in the route counted from one, so index 1 becomes 002.
  EXPECT_EQ(waypoints[1].id, "WP002");
  EXPECT_EQ(waypoints[2].id, "Buoy_ red_");  // no field separator or checksum mark
  EXPECT_EQ(waypoints[3].id, "Pier _");      // one character, not two bytes
}

struct StepCase {
  const char* what;
  int near;         // waypoint the position is given from
  double azimuth;   // from that waypoint
  double distance;  // metres
  const char* leg;  // reported for this epoch
};

// The epoch of arrival still reports the old leg, arrived; the next one the new leg.
TEST(LegNavigation, TheLegSwitchesTheEpochAfterArrival) {
  Scenario scenario;
  scenario.arrivalRadius = 50;
  const auto waypoints = waypointsOf(threeLegs());
  // One navigator goes through all the steps, so each expected leg depends on those before it. The
  // first leg is reported from START, not from the first waypoint's own ID.
  RouteNavigator navigator(waypoints, scenario);
  // The rows must stay in this order: 49 m short is given twice and first arrives, then shows the
  // new leg. The leg to the buoy runs east, and 100 m at azimuth 225 is 71 m before it and 71 m to
  // the side, outside the 50 m circle. At azimuth 135 it is 71 m past, which counts as arrival.
  // After the last waypoint the final leg stays reported as arrived.
  const StepCase steps[] = {
      {"at the start", 0, 0, 0, "START>WP002"},
      {"half way", 1, 180, 550, "START>WP002"},
      {"51 m short", 1, 180, 51, "START>WP002"},
      {"49 m short", 1, 180, 49, "START>WP002 arrived"},
      {"still 49 m short", 1, 180, 49, "WP002>Buoy_ red_"},
      // Wide of the buoy, never in its circle: passing its perpendicular is arrival.
      {"beside the buoy, before it", 2, 225, 100, "WP002>Buoy_ red_"},
      {"beside the buoy, past it", 2, 135, 100, "WP002>Buoy_ red_ arrived"},
      {"on to the pier", 2, 180, 300, "Buoy_ red_>Pier _"},
      {"at the pier", 3, 0, 10, "Buoy_ red_>Pier _ arrived"},
      {"the route has ended", 3, 0, 10, "Buoy_ red_>Pier _ arrived"},
  };
  double elapsed = 0;
  for (const auto& step : steps) {
    const RouteReport report = navigator.advance(
        true, from(waypoints[static_cast<std::size_t>(step.near)], step.azimuth, step.distance),
        elapsed++);
    EXPECT_EQ(legOf(report), step.leg) << step.what;
  }
}

struct EndCase {
  RouteEnd end;
  std::vector<std::string> legs;  // after arriving at each destination in turn
};

TEST(LegNavigation, TheLegsGoOnAsTheRouteEnds) {
  // Stop repeats its last leg, Loop adds a leg from the last waypoint to the first, and Reverse
  // turns round at both ends. START appears only on the first leg; when the route comes by again,
  // the same leg reads 1>2.
  const EndCase cases[] = {
      {RouteEnd::Stop, {"START>2", "2>3", "3>4", "3>4", "3>4"}},
      {RouteEnd::Loop, {"START>2", "2>3", "3>4", "4>1", "1>2", "2>3"}},
      {RouteEnd::Reverse, {"START>2", "2>3", "3>4", "4>3", "3>2", "2>1", "1>2"}},
  };
  std::vector<RoutePoint> route = threeLegs();
  // Numeric names let the test turn a reported destination back into an index: "3" is
  // waypoints[2].
  for (std::size_t i = 0; i < route.size(); ++i) route[i].name = std::to_string(i + 1);
  const auto waypoints = waypointsOf(route);
  for (const auto& c : cases) {
    Scenario scenario;
    scenario.routeEnd = c.end;
    RouteNavigator navigator(waypoints, scenario);
    std::vector<std::string> legs;
    for (std::size_t i = 0; i < c.legs.size(); ++i) {
      // See the leg (without a fix nothing arrives), then arrive at its destination.
      RouteReport report = navigator.advance(false, from(waypoints[0], 0, 0), 2.0 * i);
      const std::string& destination = report.leg.destination.id;
      legs.push_back(report.leg.origin.id + ">" + destination);
      // One metre away is inside the arrival circle. This call still belongs to the old leg, so
      // its report is dropped and the next round reads the new one. The times 2i and 2i + 1 keep
      // the clock rising between the two calls.
      navigator.advance(true, from(waypoints[std::stoul(destination) - 1], 0, 1), 2.0 * i + 1);
    }
    EXPECT_EQ(legs, c.legs) << routeEndName(c.end);
  }
}

struct GeometryCase {
  const char* what;
  double azimuth;  // from the middle of the first leg (northbound)
  double distance;
  double crossTrack;  // expected, metres
  double course;
  double closing;  // m/s at 5 m/s
};

// The first leg spans 0.01 degrees of latitude, about 1112.4 m.
constexpr double kHalfLeg = 556.2;  // metres from the middle of the first leg to its end

TEST(LegNavigation, CrossTrackIsSignedRightOfTheLegAndClosingIsTheSpeedTowardTheWaypoint) {
  const auto waypoints = waypointsOf(threeLegs());
  // Both ends have the same longitude, so averaging the latitudes is enough to find the middle.
  Waypoint middle = waypoints[0];
  middle.latitude = (waypoints[0].latitude + waypoints[1].latitude) / 2;
  // The closing speed is the part of 5 m/s that points at the waypoint. From 120 m east the range
  // is the hypotenuse of 556.2 and 120, about 569 m, and 5 * 556.2 / 569 gives 4.888. Turning the
  // course to 180 only changes the sign.
  const GeometryCase cases[] = {
      {"on the leg", 0, 0, 0, 0, 5},
      {"east: right", 90, 120, 120, 0, 4.888},
      {"west: left", 270, 40, -40, 0, 4.987},
      {"east, heading away", 90, 120, 120, 180, -4.888},
  };
  for (const auto& c : cases) {
    const MotionState position = from(middle, c.azimuth, c.distance, 5, c.course);
    const LegStatus leg = legStatusAt(waypoints[0], waypoints[1], position, 50);
    EXPECT_NEAR(leg.crossTrack, c.crossTrack, 0.05) << c.what;
    EXPECT_NEAR(leg.legBearing, 0, 1e-9) << c.what;
    EXPECT_NEAR(leg.closingVelocity, c.closing, 0.01) << c.what;
    // Flat-earth Pythagoras stands in for the ellipsoid here, hence the tolerance of a metre.
    EXPECT_NEAR(leg.range, std::hypot(kHalfLeg, c.crossTrack), 1) << c.what;
  }
}

TEST(RouteSentences, RteSplitsTheRouteIntoSentencesOfAtMost82Characters) {
  for (const std::size_t length : {1u, 5u, 8u, 32u}) {
    for (const std::size_t count : {1u, 7u, 40u, 200u}) {
      std::vector<std::string> ids;
      for (std::size_t i = 0; i < count; ++i) {
        std::string id = std::to_string(i);
        // Pads short numbers, "7" to "7xxxx" for length 5, but never cuts a longer one: at length
        // 1 the ID "199" keeps its three digits. Cutting would make IDs alike and hide a lost or
        // swapped one.
        id.resize(std::max(length, id.size()), 'x');
        ids.push_back(id);
      }
      const auto sentences = rteSentences("GP", ids);
      std::vector<std::string> found;
      for (std::size_t n = 0; n < sentences.size(); ++n) {
        const std::string& sentence = sentences[n];
        EXPECT_LE(sentence.size(), kLongestSentence) << sentence;
        RteMessage rte;
        ASSERT_TRUE(rte.decode(sentenceOf(sentence))) << sentence << rte.errorText;
        EXPECT_EQ(rte.totalSentences, static_cast<double>(sentences.size()));
        EXPECT_EQ(rte.sentenceNumber, static_cast<double>(n + 1));
        // Collects the IDs in sentence order, so found.size() is also the index of the first ID
        // not yet sent, which the check below uses.
        found.insert(found.end(), rte.waypointIds.begin(), rte.waypointIds.end());
        // A sentence is only cut where the next ID would not fit.
        if (n + 1 < sentences.size()) {
          // The next ID would add its own length and one comma.
          EXPECT_GT(sentence.size() + 1 + ids[found.size()].size(), kLongestSentence);
        }
      }
      EXPECT_EQ(found, ids) << "IDs of length " << length << ", " << count << " of them";
    }
  }
}

// Splits after each CR LF and keeps the pair on the line, as part of the sentence. Text behind the
// last pair is not returned.
std::vector<std::string> linesOf(const std::string& burst) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = burst.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(burst.substr(at, end - at + 2));
  }
  return lines;
}

// Fills in the caller's scenario as well as returning the state, so call this before building a
// SentenceWriter from that scenario.
ReceiverState routeState(bool fix, NmeaVersion version, Scenario& scenario) {
  scenario.version = version;
  // Only names the route; the points come from threeLegs() below.
  scenario.routePath = "three.gpx";
  scenario.sentences = {SentenceKind::RMB, SentenceKind::APB, SentenceKind::XTE, SentenceKind::BWC,
                        SentenceKind::BOD, SentenceKind::WPL, SentenceKind::RTE, SentenceKind::AAM};
  // Wide enough for the position below: 100 m short and 30 m aside is about 104 m from WP002.
  scenario.arrivalRadius = 150;
  const auto waypoints = waypointsOf(threeLegs());
  RouteNavigator navigator(waypoints, scenario);
  ReceiverState state;
  SimTime time;
  parseIsoTime("2026-06-01T12:00:00Z", time);
  state.time = time;
  state.fix = fix;
  // 100 m short of WP002 and 30 m east of the leg: in the arrival circle, right of the leg.
  const MotionState shortOf = from(waypoints[1], 180, 100);
  state.motion = from(Waypoint{"", shortOf.latitude, shortOf.longitude}, 90, 30, 4, 350);
  // One advance is enough, because the epoch of arrival still reports START>WP002 and marks it
  // arrived.
  state.route = navigator.advance(fix, state.motion, 0);
  return state;
}

// Every route sentence decodes in our library: with the original decoding in 2.1, with the
// modern one (the checksum at the last "*", the mode indicator) in 2.3 and 4.11.
TEST(RouteSentences, EveryRouteSentenceDecodesInTheLibrary) {
  for (const NmeaVersion version : {NmeaVersion::V21, NmeaVersion::V23, NmeaVersion::V411}) {
    for (const bool fix : {true, false}) {
      Scenario scenario;
      const ReceiverState state = routeState(fix, version, scenario);
      const std::string burst = SentenceWriter(scenario).burst(state);
      std::map<std::string, int> kinds;
      NmeaDecoder modern(ChecksumRule::AtLastStar);
      NmeaDecoder original;
      for (const std::string& line : linesOf(burst)) {
        SCOPED_TRACE(line);
        NmeaDecoder& decoder = version == NmeaVersion::V21 ? original : modern;
        EXPECT_TRUE(decoder.setText(line).decode()) << decoder.lastError();
        ++kinds[decoder.parsedMnemonic()];
      }
      // WPL comes once for each of the four waypoints. AAM reports an arrival, and without a fix
      // there is none, so its count is then zero.
      const std::map<std::string, int> expected = {{"RMB", 1}, {"APB", 1},          {"XTE", 1},
                                                   {"BWC", 1}, {"BOD", 1},          {"WPL", 4},
                                                   {"RTE", 1}, {"AAM", fix ? 1 : 0}};
      for (const auto& [kind, count] : expected) {
        // Indexing the map adds a zero for a type that never came, which lets the expected zero of
        // AAM be compared like the others.
        EXPECT_EQ(kinds[kind], count) << kind << " in " << versionName(version) << "\n" << burst;
      }
    }
  }
}

TEST(RouteSentences, TheLibraryReadsBackTheLegsFigures) {
  Scenario scenario;
  const ReceiverState state = routeState(true, NmeaVersion::V21, scenario);
  const LegStatus& leg = state.route->leg;
  // Makes sure the position really is to the right of the leg, about 30 m, before the steering
  // side is checked.
  ASSERT_GT(leg.crossTrack, 25);
  const std::string burst = SentenceWriter(scenario).burst(state);
  const auto lines = linesOf(burst);
  // The type follows "$" and two talker letters, hence offset 3. A type that is not in the burst
  // gives an empty string.
  auto lineOf = [&](const char* type) {
    for (const auto& line : lines) {
      if (line.compare(3, 3, type) == 0) return line;
    }
    return std::string();
  };
  RmbMessage rmb;
  ASSERT_TRUE(rmb.decode(sentenceOf(lineOf("RMB")))) << rmb.errorText;
  EXPECT_EQ(rmb.status, NmeaFlag::Yes);
  // The sentence has nautical miles and the leg metres: 30 m is about 0.016, and the tolerance is
  // just under a metre.
  EXPECT_NEAR(rmb.crossTrackError, leg.crossTrack / 1852, 0.0005);
  EXPECT_EQ(rmb.steer, SteerSide::Left);  // right of the leg
  EXPECT_EQ(rmb.originWaypointId, "START");
  EXPECT_EQ(rmb.destinationWaypointId, "WP002");
  EXPECT_NEAR(rmb.destination.latitude.decimalDegrees(), 48.11, 1e-6);
  EXPECT_NEAR(rmb.rangeToDestination, leg.range / 1852, 0.0005);
  EXPECT_NEAR(rmb.bearingToDestination, leg.bearingToDestination, 0.05);
  // From m/s to knots; the receiver's full 4 m/s would be 7.78 knots.
  EXPECT_NEAR(rmb.closingVelocity, leg.closingVelocity * 3600 / 1852, 0.005);
  EXPECT_EQ(rmb.arrived, NmeaFlag::Yes);

  ApbMessage apb;
  ASSERT_TRUE(apb.decode(sentenceOf(lineOf("APB")))) << apb.errorText;
  EXPECT_EQ(apb.arrivalCircleEntered, NmeaFlag::Yes);
  // The arrival comes from the circle alone, as the position is still 100 m before the
  // perpendicular at WP002.
  EXPECT_EQ(apb.perpendicularPassed, NmeaFlag::No);
  EXPECT_NEAR(apb.bearingOriginToDestination, 0, 0.05);
  EXPECT_NEAR(apb.headingToSteer, leg.bearingToDestination, 0.05);
  EXPECT_EQ(apb.destinationWaypointId, "WP002");

  BodMessage bod;
  ASSERT_TRUE(bod.decode(sentenceOf(lineOf("BOD")))) << bod.errorText;
  EXPECT_EQ(bod.fromWaypointId, "START");
  EXPECT_EQ(bod.toWaypointId, "WP002");

  AamMessage aam;
  ASSERT_TRUE(aam.decode(sentenceOf(lineOf("AAM")))) << aam.errorText;
  EXPECT_EQ(aam.arrivalCircleEntered, NmeaFlag::Yes);
  EXPECT_NEAR(aam.arrivalCircleRadius, 150.0 / 1852, 0.0005);
}

}  // namespace
