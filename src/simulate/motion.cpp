/*
 * Turns seconds since the start into position, speed and course. The constructor settles once
 * which kind of motion applies and prepares its data, the legs of a route or the turning rate of a
 * circle; stateAt then only reads them. For a route, routeAt folds the time into one pass
 * according to the route's end mode, and legAt finds the leg and interpolates along it.
 */
#include "simulate/motion.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// fmod keeps the sign of its input, so negative courses need the extra turn: -90 gives 270, and
// 450 gives 90.
double normalizedCourse(double degrees) {
  double course = std::fmod(degrees, 360.0);
  if (course < 0) course += 360.0;
  return course;
}

const GeographicLib::Geodesic& wgs84() {
  return GeographicLib::Geodesic::WGS84();
}

}  // namespace

Motion::Motion(const Scenario& scenario, const std::vector<RoutePoint>& route)
    : scenario_(scenario) {
  // A route wins over a circle and a circle over a rhumb line; with neither route nor speed the
  // kind stays Static.
  if (!route.empty()) {
    buildRoute(scenario, route);
  } else if (scenario.circleRadius > 0 && scenario.speed > 0) {
    kind_ = Kind::Circle;
    // The scenario's position is the circle's centre, and the receiver goes round clockwise.
    // Starting 90 degrees back makes the first heading the set course: course 0 starts due west of
    // the centre, going north.
    circleStartAzimuth_ = scenario.course - 90;
    double lat, lon, azi, reducedLength;
    wgs84().Direct(scenario.latitude, scenario.longitude, circleStartAzimuth_,
                   scenario.circleRadius, lat, lon, azi, reducedLength);
    // The reduced length is the circle's radius of curvature on the ellipsoid: dividing by it
    // makes the speed over ground the one set.
    circleRate_ = scenario.speed / reducedLength * kDegreesPerRadian;
  } else if (scenario.speed > 0) {
    kind_ = Kind::Rhumb;
  }
}

// Each leg starts at the duration summed so far, which keeps legs_ sorted by start for the search
// in legAt. The duration must be positive, since legAt divides by it.
void Motion::addLeg(const RoutePoint& from, const RoutePoint& to, double duration,
                    double fallbackAltitude) {
  Leg leg{wgs84().InverseLine(from.latitude, from.longitude, to.latitude, to.longitude),
          routeDuration_,
          duration,
          0,
          from.altitude.value_or(fallbackAltitude),
          to.altitude.value_or(fallbackAltitude)};
  leg.distance = leg.line.Distance();
  legs_.push_back(leg);
  routeDuration_ += duration;
}

void Motion::buildRoute(const Scenario& scenario, const std::vector<RoutePoint>& route) {
  // One point without a time makes the whole route run on speeds instead.
  const bool timed = route.size() > 1 && std::all_of(route.begin(), route.end(), [](const auto& p) {
                       return p.time.has_value();
                     });
  double totalDistance = 0;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const RoutePoint& from = route[i];
    const RoutePoint& to = route[i + 1];
    double distance = 0;
    wgs84().Inverse(from.latitude, from.longitude, to.latitude, to.longitude, distance);
    double duration = 0;
    if (timed) {
      duration = std::max(0.0, secondsBetween(*from.time, *to.time));
    } else {
      const double speed = from.speed.value_or(scenario.speed);
      if (speed <= 0) break;  // the route ends where nothing moves on
      duration = distance / speed;
    }
    // Times that stand still or run backwards give no duration to divide by. Time passing at one
    // place, in contrast, stays as a leg of speed 0.
    if (duration <= 0 && distance > 0) continue;  // a jump: skip the leg
    if (duration <= 0) continue;                  // a repeated point
    addLeg(from, to, duration, scenario.altitude);
    totalDistance += distance;
  }
  // A single point, or a route whose legs were all dropped, becomes a fixed position at its first
  // point.
  if (legs_.empty()) {
    kind_ = Kind::Static;
    scenario_.latitude = route.front().latitude;
    scenario_.longitude = route.front().longitude;
    scenario_.altitude = route.front().altitude.value_or(scenario.altitude);
    return;
  }
  kind_ = Kind::Route;
  if (scenario.routeEnd == RouteEnd::Loop) {
    // Back to the first point over the ground, so the loop has no jump.
    double closing = 0;
    const RoutePoint& last = route.back();
    const RoutePoint& first = route.front();
    wgs84().Inverse(last.latitude, last.longitude, first.latitude, first.longitude, closing);
    // Without a set speed the closing leg takes the route's mean: 1000 m in 200 s gives 5 m/s. The
    // division holds because legs_ is not empty here.
    const double speed = scenario.speed > 0 ? scenario.speed : totalDistance / routeDuration_;
    if (closing > 0.01 && speed > 0) addLeg(last, first, closing / speed, scenario.altitude);
  }
}

MotionState Motion::legAt(double routeTime) const {
  // The search finds the first leg that starts after routeTime, and the one before it is the leg
  // under way. With starts at 0, 20 and 50, time 20 already belongs to the second leg.
  auto leg = std::upper_bound(legs_.begin(), legs_.end(), routeTime,
                              [](double t, const Leg& l) { return t < l.start; });
  if (leg != legs_.begin()) --leg;
  const double fraction = std::clamp((routeTime - leg->start) / leg->duration, 0.0, 1.0);
  MotionState state;
  double azimuth = 0;
  leg->line.Position(fraction * leg->distance, state.latitude, state.longitude, azimuth);
  state.altitude = leg->altitude0 + fraction * (leg->altitude1 - leg->altitude0);
  state.speed = leg->distance / leg->duration;
  state.course = normalizedCourse(azimuth);
  return state;
}

MotionState Motion::routeAt(double elapsed) const {
  const double total = routeDuration_;
  if (elapsed <= 0) return legAt(0);
  if (elapsed < total) return legAt(elapsed);
  switch (scenario_.routeEnd) {
    case RouteEnd::Loop:
      return legAt(std::fmod(elapsed, total));
    case RouteEnd::Reverse: {
      // One period is out and back. With a total of 100 s, 130 s gives the place at 70 s with the
      // course turned round, and 230 s the place at 30 s outbound.
      const double phase = std::fmod(elapsed, 2 * total);
      if (phase < total) return legAt(phase);
      MotionState back = legAt(2 * total - phase);
      back.course = normalizedCourse(back.course + 180);
      return back;
    }
    case RouteEnd::Stop:
      break;
  }
  MotionState end = legAt(total);
  end.speed = 0;
  return end;
}

MotionState Motion::stateAt(double elapsed) const {
  MotionState state{scenario_.latitude, scenario_.longitude, scenario_.altitude, 0,
                    normalizedCourse(scenario_.course)};
  switch (kind_) {
    case Kind::Static:
      break;
    case Kind::Rhumb:
      if (elapsed > 0) {
        GeographicLib::Rhumb::WGS84().Direct(scenario_.latitude, scenario_.longitude,
                                             scenario_.course, scenario_.speed * elapsed,
                                             state.latitude, state.longitude);
      }
      state.speed = scenario_.speed;
      break;
    case Kind::Circle: {
      double azimuth = 0;
      // The azimuth returned is the direction away from the centre at the receiver, so adding 90
      // gives the clockwise tangent.
      wgs84().Direct(scenario_.latitude, scenario_.longitude,
                     circleStartAzimuth_ + circleRate_ * std::max(0.0, elapsed),
                     scenario_.circleRadius, state.latitude, state.longitude, azimuth);
      state.speed = scenario_.speed;
      state.course = normalizedCourse(azimuth + 90);
      break;
    }
    case Kind::Route:
      return routeAt(elapsed);
  }
  return state;
}
