// Where the receiver is at a time after the start: static, a rhumb line, a circle, or a route.
// Pure: the same time gives the same state, in any order.
#pragma once

#include <GeographicLib/GeodesicLine.hpp>
#include <vector>

#include "simulate/route_file.h"
#include "simulate/scenario.h"

struct MotionState {
  double latitude = 0;
  double longitude = 0;
  double altitude = 0;
  double speed = 0;   // over ground, m/s
  double course = 0;  // true, 0 to 360
};

class Motion {
 public:
  // route is empty unless the scenario names a route file (already read).
  Motion(const Scenario& scenario, const std::vector<RoutePoint>& route);

  // elapsed: seconds since the start; negative times give the start point.
  MotionState stateAt(double elapsed) const;

  // Seconds one pass of the route takes; 0 without a route.
  double routeDuration() const { return routeDuration_; }

 private:
  struct Leg {
    GeographicLib::GeodesicLine line;
    double start = 0;  // seconds from the route's start
    double duration = 0;
    double distance = 0;
    double altitude0 = 0;
    double altitude1 = 0;
  };

  enum class Kind { Static, Rhumb, Circle, Route };

  void buildRoute(const Scenario& scenario, const std::vector<RoutePoint>& route);
  void addLeg(const RoutePoint& from, const RoutePoint& to, double duration,
              double fallbackAltitude);
  MotionState routeAt(double elapsed) const;
  MotionState legAt(double routeTime) const;

  Kind kind_ = Kind::Static;
  Scenario scenario_;
  double circleStartAzimuth_ = 0;
  double circleRate_ = 0;  // degrees of azimuth per second
  std::vector<Leg> legs_;
  double routeDuration_ = 0;
};
