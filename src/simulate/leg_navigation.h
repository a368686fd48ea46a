// Navigating a route as a receiver's navigation computer does: the active leg from the last
// passed waypoint to the next, where the reported position stands on it, and the move to the
// next leg on arrival. Great-circle (geodesic) bearings and distances on WGS84.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulate/motion.h"
#include "simulate/route_file.h"
#include "simulate/scenario.h"

struct Waypoint {
  std::string id;
  double latitude = 0;
  double longitude = 0;
};

// The first leg's origin: where the run starts.
inline constexpr std::string_view kStartWaypointId = "START";

// The route's points as waypoints: named from the GPX name, made fit for a sentence field,
// else WP001, WP002, ...
std::vector<Waypoint> waypointsOf(const std::vector<RoutePoint>& route);

struct LegStatus {
  Waypoint origin;
  Waypoint destination;
  bool valid = false;               // with a fix: the figures below are set
  double crossTrack = 0;            // metres from the leg's great circle, positive right of it
  double range = 0;                 // metres to the destination
  double bearingToDestination = 0;  // degrees true, from the position
  double legBearing = 0;            // degrees true, origin to destination
  double closingVelocity = 0;       // m/s toward the destination
  bool arrivalCircleEntered = false;
  bool perpendicularPassed = false;
  bool arrived() const { return arrivalCircleEntered || perpendicularPassed; }
};

// The leg's figures for a position and velocity.
LegStatus legStatusAt(const Waypoint& origin, const Waypoint& destination,
                      const MotionState& position, double arrivalRadius);

// What the route sentences of one epoch are written from.
struct RouteReport {
  LegStatus leg;
  std::shared_ptr<const std::vector<Waypoint>> waypoints;
  bool routeInfoDue = false;  // WPL and RTE go out this epoch
};

class RouteNavigator {
 public:
  // waypoints: at least one.
  RouteNavigator(std::vector<Waypoint> waypoints, const Scenario& scenario);

  // One epoch, in time order. The epoch of arrival still reports the old leg (arrived); the
  // next one reports the new leg.
  RouteReport advance(bool fix, const MotionState& reported, double elapsed);

 private:
  void nextLeg();

  std::shared_ptr<const std::vector<Waypoint>> waypoints_;
  RouteEnd end_;
  double arrivalRadius_;
  double infoEvery_;
  Waypoint origin_;
  std::size_t destination_ = 0;
  int direction_ = 1;
  bool arrived_ = false;
  bool finished_ = false;  // at the last waypoint of a route that stops there
  std::optional<double> lastInfo_;
};
