/*
 * Puts together the receiver's whole report for a moment of the run. The constructors fix the
 * route, the motion and the satellite list; after that the queries only read them. stateAt takes
 * the position from motionAt, which adds spoofing and noise to the true motion, computes the sky
 * from that position, lets the events revise the signals and decides last whether there is a fix.
 * Randomness comes from hashing the seed with the time, so repeated calls agree.
 */
#include "simulate/receiver_model.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "simulate/route_file.h"

namespace {

constexpr double kRadiansPerDegree = M_PI / 180;

std::vector<RoutePoint> routeOf(const Scenario& scenario, std::string& error) {
  std::vector<RoutePoint> points;
  if (!scenario.routePath.empty()) loadRoute(scenario.routePath, points, error);
  return points;
}

// Skipped once the route has failed to load, so that the first error is the one kept.
std::vector<AlmanacEntry> almanacOf(const Scenario& scenario, std::string& error) {
  std::vector<AlmanacEntry> entries;
  if (!scenario.almanacPath.empty() && error.empty()) {
    loadYumaAlmanac(scenario.almanacPath, entries, error);
  }
  return entries;
}

// Scrambles the bits so that neighbouring inputs, such as successive milliseconds, give unrelated
// values. The unsigned arithmetic is meant to wrap.
std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly. The added half keeps the result above
// 0, which the logarithm in gaussianPair needs.
double unitInterval(std::uint64_t bits) {
  return (static_cast<double>(bits >> 11) + 0.5) * 0x1.0p-53;
}

// Two independent standard normal values for (seed, millisecond): the same time gives the
// same jitter, so the model stays a function of time.
std::pair<double, double> gaussianPair(std::uint64_t seed, std::int64_t millisecond) {
  // The time is mixed before it meets the seed, so that a seed and a time differing in the same
  // bits do not simply cancel. The two values then go through the Box-Muller transform.
  const std::uint64_t first = splitMix(seed ^ splitMix(static_cast<std::uint64_t>(millisecond)));
  const std::uint64_t second = splitMix(first);
  const double radius = std::sqrt(-2 * std::log(unitInterval(first)));
  const double angle = 2 * M_PI * unitInterval(second);
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

// The reported motion of a spoofed receiver: moved by the offset, and while the offset grows
// its velocity is the true one plus the drift's.
MotionState spoofedMotion(const MotionState& truth, const SpoofOffset& offset) {
  MotionState state = truth;
  GeographicLib::Geodesic::WGS84().Direct(truth.latitude, truth.longitude, offset.bearing,
                                          offset.distance, state.latitude, state.longitude);
  // The velocities are added as east and north parts. Going north at 10 m/s with a drift of 2 m/s
  // toward 90 gives 10.2 m/s on course 11.3.
  if (offset.driftRate > 0) {
    const double east = truth.speed * std::sin(truth.course * kRadiansPerDegree) +
                        offset.driftRate * std::sin(offset.bearing * kRadiansPerDegree);
    const double north = truth.speed * std::cos(truth.course * kRadiansPerDegree) +
                         offset.driftRate * std::cos(offset.bearing * kRadiansPerDegree);
    state.speed = std::hypot(east, north);
    // When the two cancel out there is no direction to compute, and the true course stays.
    if (state.speed > 0) {
      state.course = std::fmod(std::atan2(east, north) / kRadiansPerDegree + 360, 360.0);
    }
  }
  return state;
}

// The fourth strongest C/N0 before a jam (0 with fewer than four satellites in view).
int fourthStrongest(const Sky& sky, bool spoofed) {
  std::vector<int> strengths;
  for (const SimulatedSatellite& satellite : sky.inView)
    strengths.push_back(spoofed ? kSpoofedCn0 : satellite.snr);
  // The 0 makes the depth in jamAttenuation 0, so with so few satellites a fade weakens nothing
  // before the loss.
  if (strengths.size() < 4) return 0;
  // Only the fourth place has to be right, so a partial sort in falling order is enough.
  std::nth_element(strengths.begin(), strengths.begin() + 3, strengths.end(), std::greater<>());
  return strengths[3];
}

// C/N0 as the events make it: a spoofer's uniformly strong signals, a jammer's fade. Satellites
// below the tracking threshold drop out; the highest of each system that remain are used.
void reviseSignals(Sky& sky, bool spoofed, const JamFade& fade) {
  // Measured once on the sky before the jam; every satellite then loses the same amount.
  const double attenuation = jamAttenuation(fade, fourthStrongest(sky, spoofed));
  std::vector<SimulatedSatellite> kept;
  std::vector<std::array<double, 3>> lines;
  int perSystem = 0;
  for (SimulatedSatellite satellite : sky.inView) {
    const double strength = (spoofed ? kSpoofedCn0 : satellite.snr) - attenuation;
    satellite.snr = static_cast<int>(std::lround(strength));
    // Compared after rounding, and the threshold itself still counts: 44 less 24 gives 20 and
    // stays.
    if (satellite.snr < kTrackingThreshold) continue;
    // The count restarts whenever the system changes, so inView must be grouped by system. The
    // first ones of a group are used, so the highest must come first in it.
    if (kept.empty() || satellite.system != kept.back().system) perSystem = 0;
    satellite.used = perSystem < kMaxUsedPerSystem;
    if (satellite.used) {
      ++perSystem;
      const double elevation = satellite.elevation * kRadiansPerDegree;
      const double azimuth = satellite.azimuth * kRadiansPerDegree;
      // A unit vector toward the satellite as east, north and up. Only used satellites enter the
      // DOPs.
      lines.push_back({std::cos(elevation) * std::sin(azimuth),
                       std::cos(elevation) * std::cos(azimuth), std::sin(elevation)});
    }
    kept.push_back(satellite);
  }
  sky.inView = std::move(kept);
  sky.dops = dopsOf(lines);
}

}  // namespace

// Any talker not listed, an unknown one included, falls back to GPS alone.
std::vector<GnssSystem> systemsOfTalker(const std::string& talker) {
  if (talker == "GN") return {GnssSystem::Gps, GnssSystem::Glonass, GnssSystem::Galileo};
  if (talker == "GL") return {GnssSystem::Glonass};
  if (talker == "GA") return {GnssSystem::Galileo};
  return {GnssSystem::Gps};
}

// The members are built in the order of their declaration, and this relies on it: error_ must
// exist before routeOf writes to it, and route_ must be filled before motion_ reads it.
ReceiverModel::ReceiverModel(const Scenario& scenario, SimTime start)
    : scenario_(scenario),
      start_(start),
      route_(routeOf(scenario, error_)),
      motion_(scenario, route_) {
  chooseSatellites(almanacOf(scenario, error_));
}

// Nothing is loaded here, so error_ stays empty and ok() holds.
ReceiverModel::ReceiverModel(const Scenario& scenario, SimTime start,
                             const std::vector<RoutePoint>& route,
                             std::vector<AlmanacEntry> almanac)
    : scenario_(scenario), start_(start), route_(route), motion_(scenario, route) {
  chooseSatellites(std::move(almanac));
}

void ReceiverModel::chooseSatellites(std::vector<AlmanacEntry> gps) {
  for (const GnssSystem system : systemsOfTalker(scenario_.talker)) {
    std::vector<AlmanacEntry> entries;
    switch (system) {
      case GnssSystem::Gps:
        // The almanac replaces only the GPS satellites; without one a nominal set of the
        // scenario's size stands in. The other systems use their nominal sets either way.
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

// With a cold start of 30, a loss after 100 and a length of 20, there is a fix from 30 to 100 and
// again from 120. A negative noFixAfter means no loss, and a noFixFor of 0 a loss that lasts.
// Jamming is not looked at here; stateAt adds it.
bool ReceiverModel::hasFixAt(double elapsed) const {
  if (elapsed < scenario_.coldStart) return false;
  if (scenario_.noFixAfter >= 0 && elapsed >= scenario_.noFixAfter) {
    return scenario_.noFixFor > 0 && elapsed >= scenario_.noFixAfter + scenario_.noFixFor;
  }
  return true;
}

MotionState ReceiverModel::motionAt(SimTime time) const {
  const double elapsed = secondsBetween(start_, time);
  MotionState state = motion_.stateAt(elapsed);
  if (const auto offset = spoofOffsetAt(scenario_.events, elapsed)) {
    state = spoofedMotion(state, *offset);
  }
  // Noise comes after spoofing and moves only the horizontal position; altitude, speed and course
  // stay as they were. The jitter hangs on the absolute time, so two calls within the same
  // millisecond share it.
  if (scenario_.noise > 0) {
    const auto [north, east] = gaussianPair(
        scenario_.seed,
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
    // Each axis gets a standard deviation of noise metres. With noise 2, the pair 0.6 north and
    // 0.8 east moves the position 2 m toward 53 degrees.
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
  const double elapsed = secondsBetween(start_, time);
  const ReceiverEvents& events = scenario_.events;
  const ReportedTime reported = reportedTimeAt(events, start_, time);
  ReceiverState state;
  state.time = reported.utc;
  state.gpsUtcOffset = reported.gpsUtcOffset;
  state.leapSecondPending = reported.leapSecondPending;
  state.inLeapSecond = reported.inLeapSecond;
  state.spoofingIndicated = spoofOffsetAt(events, elapsed).has_value();
  state.motion = motionAt(time);
  // The satellites are placed by the run's time, not the reported UTC, so a time jump changes the
  // time fields but not the sky.
  state.sky = skyAt(state.motion.latitude, state.motion.longitude, state.motion.altitude, time,
                    satellites_, scenario_.elevationMask);
  const JamFade fade = jamFadeAt(events, elapsed);
  if (state.spoofingIndicated || fade.share > 0) {
    reviseSignals(state.sky, state.spoofingIndicated, fade);
  }
  // During a fade the satellites left must also yield DOPs; outside a fade the schedule alone
  // decides.
  state.fix = hasFixAt(elapsed) && !fade.fixLost && (fade.share == 0 || state.sky.dops.has_value());
  // The satellites stay in view with their signal strengths; only their use and the DOPs go. This
  // must follow reviseSignals, which sets both.
  if (!state.fix) {
    for (auto& satellite : state.sky.inView) satellite.used = false;
    state.sky.dops.reset();
  }
  return state;
}

std::vector<std::string> ReceiverModel::noticesBetween(SimTime from, SimTime to) const {
  return eventNotices(scenario_.events, start_, from, to);
}
