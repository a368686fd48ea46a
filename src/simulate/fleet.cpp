/*
 * Moves many receivers under one shared sky. Construction settles the area, builds a standing
 * model at its centre and scatters the members with seeded draws. From then on stateAt joins a
 * member's own motion to the centre's fix schedule and to a sky cached for one second. Members
 * either drift and bounce inside the area's disc or follow one shared route, each with its own
 * head start. Drifting positions are carried on from the last query.
 */
#include "simulate/fleet.h"

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <cstdint>

#include "simulate/route_file.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// One step of SplitMix64; the arithmetic wraps modulo 2^64, and neighbouring inputs such as
// receivers 7 and 8 give unrelated outputs.
std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Uniform numbers in [0, 1) drawn from the seed and the receiver's number, so a receiver starts
// alike whichever process (or machine) runs it.
class Draws {
 public:
  // Both parts are hashed before the xor, since a plain xor would start seed 1 with number 2 just
  // like seed 2 with number 1.
  Draws(std::uint64_t seed, std::int64_t number)
      : state_(splitMix(seed) ^ splitMix(static_cast<std::uint64_t>(number) + 0x51ED)) {}
  double next() {
    state_ = splitMix(state_);
    // The top 53 bits fill a double's significand exactly, so the largest result is 1 - 2^-53 and
    // 1 itself cannot occur.
    return static_cast<double>(state_ >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

FleetArea areaOf(const Scenario& scenario, const FleetSettings& settings) {
  if (settings.area) return *settings.area;
  return FleetArea{scenario.latitude, scenario.longitude, 10};
}

// The scenario seen from the area's centre, standing still: the sky and the fix schedule.
Scenario centreScenario(Scenario scenario, const FleetArea& area) {
  // This is a copy: place() still reads the speed and course from the caller's scenario.
  scenario.latitude = area.latitude;
  scenario.longitude = area.longitude;
  scenario.speed = 0;
  scenario.circleRadius = 0;
  scenario.routePath.clear();
  scenario.noise = 0;
  return scenario;
}

std::vector<RoutePoint> routeOf(const Scenario& scenario, std::string& error) {
  std::vector<RoutePoint> points;
  if (!scenario.routePath.empty()) loadRoute(scenario.routePath, points, error);
  return points;
}

double normalizedCourse(double degrees) {
  // fmod keeps the sign, so -90 stays -90 and needs the full turn added to become 270.
  double course = std::fmod(degrees, 360.0);
  if (course < 0) course += 360.0;
  return course;
}

}  // namespace

Fleet::Fleet(const Scenario& scenario, const FleetSettings& settings, SimTime start)
    : settings_(settings),
      area_(areaOf(scenario, settings)),
      centre_(centreScenario(scenario, area_), start),
      projection_(GeographicLib::Geodesic::WGS84()) {
  // The route is read in the body because error_ is declared after the members initialised above
  // and must exist before it is written.
  place(scenario, routeOf(scenario, error_));
}

Fleet::Fleet(const Scenario& scenario, const FleetSettings& settings, SimTime start,
             const std::vector<RoutePoint>& route, std::vector<AlmanacEntry> almanac)
    : settings_(settings),
      area_(areaOf(scenario, settings)),
      centre_(centreScenario(scenario, area_), start, {}, std::move(almanac)),
      projection_(GeographicLib::Geodesic::WGS84()) {
  place(scenario, route);
}

void Fleet::place(const Scenario& scenario, const std::vector<RoutePoint>& route) {
  // The route's own scenario: the centre's stands still.
  if (!route.empty()) route_.emplace(scenario, route);
  const double radius = area_.radiusKm * 1000;
  members_.resize(static_cast<std::size_t>(std::max(settings_.count, 1)));
  for (std::size_t i = 0; i < members_.size(); ++i) {
    // The generator depends on the id number, not the index: index 500 of a fleet from id 1 and
    // index 0 of one from id 501 start alike.
    Draws draws(scenario.seed,
                static_cast<std::int64_t>(settings_.firstId) + static_cast<std::int64_t>(i));
    Member& member = members_[i];
    if (settings_.count == 0) {
      // One receiver, not a fleet: it starts at the position with the speed and course set.
      const double course = scenario.course * M_PI / 180;
      member.eastSpeed = static_cast<float>(scenario.speed * std::sin(course));
      member.northSpeed = static_cast<float>(scenario.speed * std::cos(course));
      // The offsets keep their zeros, so this receiver starts at the area's centre, or at the
      // beginning of a route.
      continue;
    }
    // Uniform over the disc: the square root spreads them evenly, not crowded at the centre.
    const double distance = radius * std::sqrt(draws.next());
    const double bearing = 2 * M_PI * draws.next();
    member.east = distance * std::sin(bearing);
    member.north = distance * std::cos(bearing);
    const double speed =
        settings_.speedMin + (settings_.speedMax - settings_.speedMin) * draws.next();
    const double course = 2 * M_PI * draws.next();
    member.eastSpeed = static_cast<float>(speed * std::sin(course));
    member.northSpeed = static_cast<float>(speed * std::cos(course));
    // Drawn last, so the draws before it are the same with and without a route.
    if (route_) member.routeOffset = route_->routeDuration() * draws.next();
  }
}

MotionState Fleet::moveInArea(Member& member, double elapsed) const {
  const double step = elapsed - member.elapsed;
  if (step > 0) {
    member.east += member.eastSpeed * step;
    member.north += member.northSpeed * step;
    member.elapsed = elapsed;
    const double radius = area_.radiusKm * 1000;
    const double out = std::hypot(member.east, member.north);
    if (out > radius) {
      // At the edge: mirrored back in, heading away from the edge as a ball off a wall.
      const double ne = member.east / out, nn = member.north / out;
      // The speed along the edge's normal; taking it off twice reverses that part and keeps the
      // rest. With normal (1, 0), a velocity of (3, 4) becomes (-3, 4).
      const double outward = member.eastSpeed * ne + member.northSpeed * nn;
      if (outward > 0) {
        member.eastSpeed = static_cast<float>(member.eastSpeed - 2 * outward * ne);
        member.northSpeed = static_cast<float>(member.northSpeed - 2 * outward * nn);
      }
      // With a radius of 10000 m, 10030 m out becomes 9970 m. A step that ends beyond twice the
      // radius puts the member at the centre.
      const double inside = std::max(0.0, 2 * radius - out);
      member.east = ne * inside;
      member.north = nn * inside;
    }
  }
  MotionState state;
  double azimuth = 0, scale = 0;
  projection_.Reverse(area_.latitude, area_.longitude, member.east, member.north, state.latitude,
                      state.longitude, azimuth, scale);
  state.altitude = scenario().altitude;
  state.speed = std::hypot(member.eastSpeed, member.northSpeed);
  state.course =
      normalizedCourse(std::atan2(member.eastSpeed, member.northSpeed) * kDegreesPerRadian);
  return state;
}

const Sky& Fleet::skyOfSecond(SimTime time) {
  const SimTime second = std::chrono::floor<std::chrono::seconds>(time);
  if (!sky_ || second != skySecond_) {
    sky_ = centre_.stateAt(second).sky;
    skySecond_ = second;
  }
  return *sky_;
}

ReceiverState Fleet::stateAt(int index, SimTime time) {
  Member& member = members_[static_cast<std::size_t>(index)];
  const double elapsed = secondsBetween(centre_.start(), time);
  ReceiverState state;
  state.time = time;
  state.motion =
      route_ ? route_->stateAt(elapsed + member.routeOffset) : moveInArea(member, elapsed);
  state.fix = centre_.hasFixAt(elapsed);
  // A copy, because the changes below for a missing fix must not reach the cached sky that the
  // other receivers read.
  state.sky = skyOfSecond(time);
  if (!state.fix) {
    for (auto& satellite : state.sky.inView) satellite.used = false;
    state.sky.dops.reset();
  }
  return state;
}
