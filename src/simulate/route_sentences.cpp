/*
 * Writes the route report of an epoch as NMEA sentences, with one method per sentence kind behind
 * a single switch. A leg that isn't valid leaves its position-dependent figures empty but keeps
 * their places, because readers find fields by position. What comes from the route itself, such as
 * waypoint IDs and the leg's own bearing, is written either way. Field order is the order of the
 * builder calls, and finish() closes a sentence. The RTE list is split separately, since its
 * length depends on how many sentences it takes.
 */
#include "simulate/route_sentences.h"

#include <cmath>

#include "simulate/sentence_builder.h"
#include "simulate/sentence_writer.h"

namespace {

constexpr double kMetresPerMile = 1852;

// 0.1 degree, 0 to 359.9: 359.97 is written 0.0, not 360.0.
double bearingTenths(double degrees) {
  const double rounded = std::round(degrees * 10) / 10;
  return rounded >= 360 ? rounded - 360 : rounded;
}

// The sign is dropped because cross-track error carries its side in the letter that follows: -926
// m is written 0.500, then R.
SentenceBuilder& miles(SentenceBuilder& b, double metres) {
  return b.fixed(std::abs(metres) / kMetresPerMile, 3);
}

// Right of the leg, steer left.
std::string_view steerSide(const LegStatus& leg) {
  // Exactly on the leg, a cross-track of 0 gives R beside a distance of 0.000.
  return leg.crossTrack > 0 ? "L" : "R";
}

std::string_view flag(bool on) {
  return on ? "A" : "V";
}

// The hemisphere letters carry the sign; zero counts as N and E.
void waypointPosition(SentenceBuilder& b, const Waypoint& waypoint, int decimals) {
  b.text(coordinateText(waypoint.latitude, 2, decimals))
      .text(waypoint.latitude < 0 ? "S" : "N")
      .text(coordinateText(waypoint.longitude, 3, decimals))
      .text(waypoint.longitude < 0 ? "W" : "E");
}

// The fields from the address to "*hh" CR LF, of a sentence with these fields.
std::size_t sentenceLength(std::string_view talker, const std::vector<std::string>& fields) {
  // "$", the talker, three letters of sentence type, "*hh" and CR LF, then a comma before each
  // field. For talker GP with fields 1, 1, c, 1 and WP1 that is 11 + 12 = 23 characters.
  std::size_t length = 1 + talker.size() + 3 + 3 + 2;
  for (const auto& field : fields) length += 1 + field.size();
  return length;
}

}  // namespace

std::vector<std::string> rteSentences(std::string_view talker,
                                      const std::vector<std::string>& ids) {
  // The count of sentences is a field of each: split again until its width is known.
  std::vector<std::vector<std::string>> groups;
  // Each try assumes a width for the count and is kept if the real count fits it. If one digit
  // leads to 12 sentences, the split is redone with two digits reserved, which can move IDs to
  // later sentences.
  for (std::size_t countDigits = 1;; ++countDigits) {
    groups.clear();
    const std::string wide(countDigits, '9');
    for (const std::string& id : ids) {
      if (!groups.empty()) {
        // The fields the last sentence would have with this ID added. groups.size() is that
        // sentence's own number, counted from 1, so its width is exact.
        std::vector<std::string> fields = {wide, std::to_string(groups.size()), "c",
                                           std::string(kRouteId)};
        fields.insert(fields.end(), groups.back().begin(), groups.back().end());
        fields.push_back(id);
        if (sentenceLength(talker, fields) <= kLongestSentence) {
          groups.back().push_back(id);
          continue;
        }
      }
      // Reached by the first ID and by each one that no longer fits. Only the last sentence is
      // ever extended, so the IDs keep the route's order.
      groups.push_back({id});
    }
    // A route without IDs still gives one sentence, with no waypoint fields.
    if (groups.empty()) groups.emplace_back();
    if (std::to_string(groups.size()).size() <= countDigits) break;
  }
  std::vector<std::string> sentences;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SentenceBuilder b(talker, "RTE");
    b.text(std::to_string(groups.size())).text(std::to_string(i + 1)).text("c").text(kRouteId);
    for (const std::string& id : groups[i]) b.text(id);
    sentences.push_back(b.finish());
  }
  return sentences;
}

std::string RouteSentenceWriter::sentences(SentenceKind kind, const ReceiverState& state) const {
  // Without a navigator there is no report, and every kind gives empty text, as do the kinds in
  // the default branch. Callers can append the result without a test.
  if (!state.route) return "";
  const RouteReport& route = *state.route;
  switch (kind) {
    case SentenceKind::RMB:
      return rmb(route);
    case SentenceKind::APB:
      return apb(route);
    case SentenceKind::XTE:
      return xte(route);
    case SentenceKind::BWC:
      return bwc(state, route);
    case SentenceKind::BOD:
      return bod(route);
    case SentenceKind::WPL:
      return route.routeInfoDue ? wpl(route) : "";
    case SentenceKind::RTE:
      return route.routeInfoDue ? rte(route) : "";
    case SentenceKind::AAM:
      return route.leg.valid && route.leg.arrived() ? aam(route) : "";
    default:
      return "";
  }
}

namespace {

// NMEA 2.1 has no mode field, so nothing is added for V21. It goes last, just before finish();
// BOD, WPL, RTE and AAM don't carry it.
void modeField(SentenceBuilder& b, const Scenario& scenario, bool valid) {
  if (scenario.version != NmeaVersion::V21) b.text(modeLetter(valid, scenario.quality));
}

}  // namespace

std::string RouteSentenceWriter::rmb(const RouteReport& route) const {
  const LegStatus& leg = route.leg;
  SentenceBuilder b(scenario_.talker, "RMB");
  b.text(flag(leg.valid));
  if (leg.valid) {
    miles(b, leg.crossTrack).text(steerSide(leg));
  } else {
    // Stands in for the distance and the side, so the IDs after them stay in place. The empty(3)
    // below does the same for range, bearing and closing velocity.
    b.empty(2);
  }
  b.text(leg.origin.id).text(leg.destination.id);
  waypointPosition(b, leg.destination, scenario_.decimals);
  if (leg.valid) {
    miles(b, leg.range)
        .fixed(bearingTenths(leg.bearingToDestination), 1)
        .fixed(leg.closingVelocity * kKnotsPerMps, 2);
  } else {
    b.empty(3);
  }
  // Arrival is tied to validity, so a leg without a fix reports V whatever arrived() says.
  b.text(flag(leg.valid && leg.arrived()));
  modeField(b, scenario_, leg.valid);
  return b.finish();
}

std::string RouteSentenceWriter::apb(const RouteReport& route) const {
  const LegStatus& leg = route.leg;
  SentenceBuilder b(scenario_.talker, "APB");
  b.text(flag(leg.valid)).text(flag(leg.valid));
  if (leg.valid) {
    miles(b, leg.crossTrack).text(steerSide(leg));
  } else {
    b.empty(2);
  }
  // N is the unit of the cross-track distance. The two ways of arriving are reported apart here,
  // where RMB folds them into one flag.
  b.text("N")
      .text(flag(leg.valid && leg.arrivalCircleEntered))
      .text(flag(leg.valid && leg.perpendicularPassed));
  // The bearing from origin to destination belongs to the leg, not to the receiver's position, so
  // it needs no fix.
  b.fixed(bearingTenths(leg.legBearing), 1).text("T").text(leg.destination.id);
  if (leg.valid) {
    // Steering straight for the destination: the heading is its bearing.
    const double toDestination = bearingTenths(leg.bearingToDestination);
    b.fixed(toDestination, 1).text("T").fixed(toDestination, 1).text("T");
  } else {
    b.empty().text("T").empty().text("T");
  }
  modeField(b, scenario_, leg.valid);
  return b.finish();
}

std::string RouteSentenceWriter::xte(const RouteReport& route) const {
  const LegStatus& leg = route.leg;
  SentenceBuilder b(scenario_.talker, "XTE");
  // The same opening as APB: both status flags follow the one validity.
  b.text(flag(leg.valid)).text(flag(leg.valid));
  if (leg.valid) {
    miles(b, leg.crossTrack).text(steerSide(leg));
  } else {
    b.empty(2);
  }
  b.text("N");
  modeField(b, scenario_, leg.valid);
  return b.finish();
}

std::string RouteSentenceWriter::bwc(const ReceiverState& state, const RouteReport& route) const {
  const LegStatus& leg = route.leg;
  SentenceBuilder b(scenario_.talker, "BWC");
  b.text(utcTimeText(state));
  waypointPosition(b, leg.destination, scenario_.decimals);
  if (leg.valid) {
    // The magnetic bearing is left empty but keeps its M. The unit letters are written without a
    // fix too.
    b.fixed(bearingTenths(leg.bearingToDestination), 1).text("T").empty().text("M");
    miles(b, leg.range).text("N");
  } else {
    b.empty().text("T").empty().text("M").empty().text("N");
  }
  b.text(leg.destination.id);
  modeField(b, scenario_, leg.valid);
  return b.finish();
}

std::string RouteSentenceWriter::bod(const RouteReport& route) const {
  const LegStatus& leg = route.leg;
  SentenceBuilder b(scenario_.talker, "BOD");
  b.fixed(bearingTenths(leg.legBearing), 1).text("T").empty().text("M");
  // Destination before origin, the reverse of RMB.
  return b.text(leg.destination.id).text(leg.origin.id).finish();
}

std::string RouteSentenceWriter::wpl(const RouteReport& route) const {
  std::string out;
  // One sentence per waypoint, joined into one text. route.waypoints is dereferenced unchecked
  // here and in rte, so it must be set whenever the route's information is due.
  for (const Waypoint& waypoint : *route.waypoints) {
    SentenceBuilder b(scenario_.talker, "WPL");
    waypointPosition(b, waypoint, scenario_.decimals);
    out += b.text(waypoint.id).finish();
  }
  return out;
}

std::string RouteSentenceWriter::rte(const RouteReport& route) const {
  std::vector<std::string> ids;
  for (const Waypoint& waypoint : *route.waypoints) ids.push_back(waypoint.id);
  std::string out;
  for (const std::string& sentence : rteSentences(scenario_.talker, ids)) out += sentence;
  return out;
}

std::string RouteSentenceWriter::aam(const RouteReport& route) const {
  const LegStatus& leg = route.leg;
  SentenceBuilder b(scenario_.talker, "AAM");
  // The switch calls this only for a valid leg that has arrived, so the flags need no validity
  // test.
  b.text(flag(leg.arrivalCircleEntered)).text(flag(leg.perpendicularPassed));
  // The circle's radius from the scenario, not the distance to go: 50 m is written 0.027.
  miles(b, scenario_.arrivalRadius).text("N");
  return b.text(leg.destination.id).finish();
}
