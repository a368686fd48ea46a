#include "simulate/receiver_model.h"

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <cstdint>

#include "simulate/route_file.h"

namespace {

std::vector<RoutePoint> routeOf(const Scenario& scenario, std::string& error) {
  std::vector<RoutePoint> points;
  if (!scenario.routePath.empty()) loadRoute(scenario.routePath, points, error);
  return points;
}

std::vector<AlmanacEntry> almanacOf(const Scenario& scenario, std::string& error) {
  std::vector<AlmanacEntry> entries;
  if (!scenario.almanacPath.empty() && error.empty()) {
    loadYumaAlmanac(scenario.almanacPath, entries, error);
  }
  return entries;
}

std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

double unitInterval(std::uint64_t bits) {
  return (static_cast<double>(bits >> 11) + 0.5) * 0x1.0p-53;
}

// Two independent standard normal values for (seed, millisecond): the same time gives the
// same jitter, so the model stays a function of time.
std::pair<double, double> gaussianPair(std::uint64_t seed, std::int64_t millisecond) {
  const std::uint64_t first = splitMix(seed ^ splitMix(static_cast<std::uint64_t>(millisecond)));
  const std::uint64_t second = splitMix(first);
  const double radius = std::sqrt(-2 * std::log(unitInterval(first)));
  const double angle = 2 * M_PI * unitInterval(second);
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace

std::vector<GnssSystem> systemsOfTalker(const std::string& talker) {
  if (talker == "GN") return {GnssSystem::Gps, GnssSystem::Glonass, GnssSystem::Galileo};
  if (talker == "GL") return {GnssSystem::Glonass};
  if (talker == "GA") return {GnssSystem::Galileo};
  return {GnssSystem::Gps};
}

ReceiverModel::ReceiverModel(const Scenario& scenario, SimTime start)
    : scenario_(scenario), start_(start), motion_(scenario, routeOf(scenario, error_)) {
  chooseSatellites(almanacOf(scenario, error_));
}

ReceiverModel::ReceiverModel(const Scenario& scenario, SimTime start,
                             const std::vector<RoutePoint>& route,
                             std::vector<AlmanacEntry> almanac)
    : scenario_(scenario), start_(start), motion_(scenario, route) {
  chooseSatellites(std::move(almanac));
}

void ReceiverModel::chooseSatellites(std::vector<AlmanacEntry> gps) {
  for (const GnssSystem system : systemsOfTalker(scenario_.talker)) {
    std::vector<AlmanacEntry> entries;
    switch (system) {
      case GnssSystem::Gps:
        entries = gps.empty() ? nominalGps(scenario_.satellites) : gps;
        break;
      case GnssSystem::Glonass:
        entries = nominalGlonass();
        break;
      case GnssSystem::Galileo:
        entries = nominalGalileo();
        break;
    }
    satellites_.insert(satellites_.end(), entries.begin(), entries.end());
  }
}

bool ReceiverModel::hasFixAt(double elapsed) const {
  if (elapsed < scenario_.coldStart) return false;
  if (scenario_.noFixAfter >= 0 && elapsed >= scenario_.noFixAfter) {
    return scenario_.noFixFor > 0 && elapsed >= scenario_.noFixAfter + scenario_.noFixFor;
  }
  return true;
}

MotionState ReceiverModel::motionAt(SimTime time) const {
  MotionState state = motion_.stateAt(secondsBetween(start_, time));
  if (scenario_.noise > 0) {
    const auto [north, east] = gaussianPair(
        scenario_.seed,
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
    const double distance = scenario_.noise * std::hypot(north, east);
    double latitude, longitude;
    GeographicLib::Geodesic::WGS84().Direct(state.latitude, state.longitude,
                                            std::atan2(east, north) * 180 / M_PI, distance,
                                            latitude, longitude);
    state.latitude = latitude;
    state.longitude = longitude;
  }
  return state;
}

ReceiverState ReceiverModel::stateAt(SimTime time) const {
  ReceiverState state;
  state.time = time;
  state.fix = hasFixAt(secondsBetween(start_, time));
  state.motion = motionAt(time);
  state.sky = skyAt(state.motion.latitude, state.motion.longitude, state.motion.altitude, time,
                    satellites_, scenario_.elevationMask);
  if (!state.fix) {
    for (auto& satellite : state.sky.inView) satellite.used = false;
    state.sky.dops.reset();
  }
  return state;
}
