// Many light receivers in one process. What they can share, they share: the scenario, the
// satellites and the sky (seen from the area's centre, once per second), the route. Each
// receiver keeps only where it is, where it is heading and when it was last asked.
#pragma once

#include <GeographicLib/AzimuthalEquidistant.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulate/fleet_settings.h"
#include "simulate/motion.h"
#include "simulate/receiver_model.h"

class Fleet {
 public:
  // Reads the route and almanac files the scenario names; check ok() and error().
  Fleet(const Scenario& scenario, const FleetSettings& settings, SimTime start);
  // With the files already read (tests, benchmarks).
  Fleet(const Scenario& scenario, const FleetSettings& settings, SimTime start,
        const std::vector<RoutePoint>& route, std::vector<AlmanacEntry> almanac);

  bool ok() const { return centre_.ok() && error_.empty(); }
  const std::string& error() const { return error_.empty() ? centre_.error() : error_; }

  int size() const { return static_cast<int>(members_.size()); }
  const Scenario& scenario() const { return centre_.scenario(); }
  const FleetSettings& settings() const { return settings_; }
  const FleetArea& area() const { return area_; }
  std::string id(int index) const { return fleetReceiverId(settings_, index); }

  // What receiver index reports at time. Each receiver moves on from where it was last asked,
  // so its times must not go back.
  ReceiverState stateAt(int index, SimTime time);

 private:
  // 40 bytes: a position in metres east and north of the centre (azimuthal equidistant), the
  // velocity, and the time it was last moved to; on a route, the receiver's head start.
  struct Member {
    double east = 0;
    double north = 0;
    double elapsed = 0;
    float eastSpeed = 0;
    float northSpeed = 0;
    double routeOffset = 0;
  };

  void place(const Scenario& scenario, const std::vector<RoutePoint>& route);
  MotionState moveInArea(Member& member, double elapsed) const;
  const Sky& skyOfSecond(SimTime time);

  FleetSettings settings_;
  FleetArea area_;
  ReceiverModel centre_;  // the fix schedule and the sky at the area's centre
  std::optional<Motion> route_;
  GeographicLib::AzimuthalEquidistant projection_;
  std::vector<Member> members_;
  std::string error_;
  SimTime skySecond_{};
  std::optional<Sky> sky_;
};
