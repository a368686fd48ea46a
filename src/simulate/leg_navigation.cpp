/*
 * Works out where a receiver stands on the current leg of a route and when the next leg begins.
 * waypointsOf names the route's points, legStatusAt measures bearings, range, cross-track distance
 * and arrival on the WGS84 ellipsoid, and RouteNavigator keeps origin and destination between
 * calls. An arrival found in one advance changes the leg only in the next, so the report that
 * announces it still names the leg just finished.
 */
#include "simulate/leg_navigation.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/Gnomonic.hpp>
#include <cmath>
#include <cstdio>

#include "platform/latin1_text.h"

namespace {

constexpr double kRadiansPerDegree = M_PI / 180;
constexpr std::size_t kLongestId = 32;  // so that one fits an RTE sentence

double normalized(double degrees) {
  double value = std::fmod(degrees, 360.0);
  if (value < 0) value += 360.0;
  return value;
}

// Printable ASCII without the characters that frame a sentence or its fields.
std::string fieldSafe(const std::string& utf8) {
  std::string text;
  if (!utf8ToLatin1(utf8, text)) text = utf8;
  std::string safe;
  for (const char c : text) {
    if (safe.size() == kLongestId) break;
    // Bytes from 0x80 are negative where char is signed and above 0x7E where it is not, so either
    // way they become "_".
    const bool reserved =
        c < 0x20 || c > 0x7E || std::string_view(",*$!\\^~").find(c) != std::string_view::npos;
    safe += reserved ? '_' : c;
  }
  while (!safe.empty() && safe.back() == ' ') safe.pop_back();
  while (!safe.empty() && safe.front() == ' ') safe.erase(0, 1);
  return safe;
}

// The foot of the perpendicular from p to the geodesic through a and b, by Karney's
// intercept in the gnomonic projection (the geodesic is nearly straight there).
void footOfPerpendicular(const Waypoint& a, const Waypoint& b, double latitude, double longitude,
                         double& footLatitude, double& footLongitude) {
  const GeographicLib::Gnomonic gnomonic(GeographicLib::Geodesic::WGS84());
  const GeographicLib::GeodesicLine leg = GeographicLib::Geodesic::WGS84().InverseLine(
      a.latitude, a.longitude, b.latitude, b.longitude);
  double lat0, lon0;
  // The projection is truest near its centre, so the search starts at the leg's middle and makes
  // each foot it finds the centre of the next round.
  leg.Position(leg.Distance() / 2, lat0, lon0);
  for (int i = 0; i < 10; ++i) {
    double xa, ya, xb, yb, xp, yp;
    gnomonic.Forward(lat0, lon0, a.latitude, a.longitude, xa, ya);
    gnomonic.Forward(lat0, lon0, b.latitude, b.longitude, xb, yb);
    gnomonic.Forward(lat0, lon0, latitude, longitude, xp, yp);
    // The line through a and b, and the one through p at right angles to it, as homogeneous
    // vectors; their cross product is where they meet.
    const double l0 = ya - yb, l1 = xb - xa, l2 = xa * yb - xb * ya;
    // Swapping l0 and l1 with one sign changed turns the line by a right angle, and m2 makes it
    // pass through p. With a (0, 0), b (10, 0) and p (4, 3), w is -100 and the foot comes out at
    // (4, 0).
    const double m0 = l1, m1 = -l0, m2 = l0 * yp - l1 * xp;
    const double w = l0 * m1 - l1 * m0;
    // w is -(l0² + l1²), so it is zero when a and b fall on one point; points beyond the
    // projection's horizon give NaN. Both keep the last estimate.
    if (w == 0 || !std::isfinite(w)) break;
    const double x = (l1 * m2 - l2 * m1) / w;
    const double y = (l2 * m0 - l0 * m2) / w;
    gnomonic.Reverse(lat0, lon0, x, y, lat0, lon0);
  }
  footLatitude = lat0;
  footLongitude = lon0;
}

double crossTrackOf(const Waypoint& a, const Waypoint& b, double latitude, double longitude) {
  double legLength, legAzimuth, azimuth2;
  GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude,
                                           legLength, legAzimuth, azimuth2);
  double fromOrigin, toPosition, unused;
  GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, latitude, longitude, fromOrigin,
                                           toPosition, unused);
  // Below a centimetre the azimuths mean nothing, so a leg or a distance from the origin that
  // short counts as no deviation.
  if (legLength < 0.01 || fromOrigin < 0.01) return 0;
  double footLatitude, footLongitude, offLeg;
  footOfPerpendicular(a, b, latitude, longitude, footLatitude, footLongitude);
  GeographicLib::Geodesic::WGS84().Inverse(footLatitude, footLongitude, latitude, longitude,
                                           offLeg);
  // Right of the leg is positive: seen from the origin, a position at 100 degrees beside a leg of
  // 90 gives a positive sine. The sine also copes with differences that cross north.
  const bool right = std::sin((toPosition - legAzimuth) * kRadiansPerDegree) > 0;
  return right ? offLeg : -offLeg;
}

}  // namespace

std::vector<Waypoint> waypointsOf(const std::vector<RoutePoint>& route) {
  std::vector<Waypoint> waypoints;
  for (const RoutePoint& point : route) {
    std::string id = fieldSafe(point.name);
    if (id.empty()) {
      char text[16];
      // Numbered by place in the route, named points included: an unnamed third point is WP003.
      std::snprintf(text, sizeof text, "WP%03zu", waypoints.size() + 1);
      id = text;
    }
    waypoints.push_back({id, point.latitude, point.longitude});
  }
  return waypoints;
}

LegStatus legStatusAt(const Waypoint& origin, const Waypoint& destination,
                      const MotionState& position, double arrivalRadius) {
  LegStatus leg;
  leg.origin = origin;
  leg.destination = destination;
  leg.valid = true;
  double legLength, legAzimuth, arrivalAzimuth;
  GeographicLib::Geodesic::WGS84().Inverse(origin.latitude, origin.longitude, destination.latitude,
                                           destination.longitude, legLength, legAzimuth,
                                           arrivalAzimuth);
  leg.legBearing = normalized(legAzimuth);
  double toDestination, unused;
  GeographicLib::Geodesic::WGS84().Inverse(position.latitude, position.longitude,
                                           destination.latitude, destination.longitude, leg.range,
                                           toDestination, unused);
  leg.bearingToDestination = normalized(toDestination);
  // The part of the speed that points at the destination: 10 m/s at 60 degrees off closes at 5,
  // and heading away gives a negative value.
  leg.closingVelocity =
      position.speed * std::cos((position.course - toDestination) * kRadiansPerDegree);
  leg.crossTrack = crossTrackOf(origin, destination, position.latitude, position.longitude);
  leg.arrivalCircleEntered = leg.range <= arrivalRadius;
  // Past the line through the destination at right angles to the leg: the destination lies
  // behind, seen along the leg's direction at its end.
  double beyond, fromDestination;
  GeographicLib::Geodesic::WGS84().Inverse(destination.latitude, destination.longitude,
                                           position.latitude, position.longitude, beyond,
                                           fromDestination, unused);
  // The direction is taken at the leg's end because an azimuth changes along a geodesic. A leg
  // without length, or a position exactly on the destination, has no direction to compare and does
  // not count as passed.
  leg.perpendicularPassed = legLength > 0 && beyond > 0 &&
                            std::cos((fromDestination - arrivalAzimuth) * kRadiansPerDegree) > 0;
  return leg;
}

RouteNavigator::RouteNavigator(std::vector<Waypoint> waypoints, const Scenario& scenario)
    : waypoints_(std::make_shared<const std::vector<Waypoint>>(std::move(waypoints))),
      end_(scenario.routeEnd),
      arrivalRadius_(scenario.arrivalRadius),
      infoEvery_(scenario.routeInfoEvery) {
  // The list must not be empty. The first leg runs from a start waypoint at the first point to the
  // second; a single point is its own destination and finished from the outset.
  const Waypoint& first = waypoints_->front();
  origin_ = {std::string(kStartWaypointId), first.latitude, first.longitude};
  destination_ = waypoints_->size() > 1 ? 1 : 0;
  finished_ = waypoints_->size() == 1;
}

void RouteNavigator::nextLeg() {
  const std::size_t count = waypoints_->size();
  const std::size_t last = count - 1;
  std::size_t next = destination_;
  switch (end_) {
    case RouteEnd::Stop:
      if (destination_ == last) {
        // Origin and destination stay as they are, so later reports go on describing the last leg.
        finished_ = true;
        return;
      }
      next = destination_ + 1;
      break;
    case RouteEnd::Loop:
      next = (destination_ + 1) % count;
      break;
    case RouteEnd::Reverse:
      // Turns round at either end: with three points the destinations run 1, 2, 1, 0, 1. This
      // needs at least two points, and a single one never gets here because it is already
      // finished.
      if ((direction_ > 0 && destination_ == last) || (direction_ < 0 && destination_ == 0)) {
        direction_ = -direction_;
      }
      next = direction_ > 0 ? destination_ + 1 : destination_ - 1;
      break;
  }
  // Must come before destination_ changes, or the new leg would start and end at the same
  // waypoint.
  origin_ = (*waypoints_)[destination_];
  destination_ = next;
}

RouteReport RouteNavigator::advance(bool fix, const MotionState& reported, double elapsed) {
  if (arrived_ && !finished_) nextLeg();
  arrived_ = false;
  RouteReport report;
  report.waypoints = waypoints_;
  const Waypoint& destination = (*waypoints_)[destination_];
  report.leg = legStatusAt(origin_, destination, reported, arrivalRadius_);
  if (fix) {
    arrived_ = report.leg.arrived();
  } else {
    // Without a position only the leg itself is known.
    LegStatus blind;
    // The bearing of the leg depends on its two waypoints alone, so it survives the loss of a fix;
    // arrived_ stays false, and no leg is changed on a position the receiver does not have.
    blind.origin = report.leg.origin;
    blind.destination = report.leg.destination;
    blind.legBearing = report.leg.legBearing;
    report.leg = blind;
  }
  // The first report is always due. The small allowance absorbs rounding in elapsed, which could
  // otherwise put the route information off by a whole report.
  report.routeInfoDue = !lastInfo_ || elapsed >= *lastInfo_ + infoEvery_ - 1e-6;
  if (report.routeInfoDue) lastInfo_ = elapsed;
  return report;
}
