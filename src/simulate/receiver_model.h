// The simulated receiver: what it reports at a UTC time. Pure, so tests step it with a fake
// clock and fast-forward hours in milliseconds.
#pragma once

#include <string>
#include <vector>

#include "simulate/leg_navigation.h"
#include "simulate/motion.h"
#include "simulate/scenario.h"
#include "simulate/sky.h"

struct ReceiverState {
  SimTime time;
  bool fix = false;
  MotionState motion;  // as reported: the noise included
  Sky sky;             // while there is no fix, no satellite is used and there are no DOPs
  // The receiver's own status, for its binary messages as well as the sentences.
  bool spoofingIndicated = false;
  int gpsUtcOffset = kGpsUtcLeapSeconds;  // GPS-UTC leap seconds in effect
  bool leapSecondPending = false;         // announced, not yet inserted
  bool inLeapSecond = false;              // time is 23:59:59 and the fields show 23:59:60
  std::optional<RouteReport> route;       // set by the run's RouteNavigator
};

class ReceiverModel {
 public:
  // Reads the route and almanac files the scenario names; check ok() and error().
  ReceiverModel(const Scenario& scenario, SimTime start);
  // With the files already read (tests, benchmarks).
  ReceiverModel(const Scenario& scenario, SimTime start, const std::vector<RoutePoint>& route,
                std::vector<AlmanacEntry> almanac);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  const Scenario& scenario() const { return scenario_; }
  SimTime start() const { return start_; }

  // The fix schedule: cold start, then the scheduled loss and recovery.
  bool hasFixAt(double elapsed) const;
  MotionState motionAt(SimTime time) const;
  ReceiverState stateAt(SimTime time) const;

  // The route's points as read; empty without a route.
  const std::vector<RoutePoint>& route() const { return route_; }
  // The notices of the events that begin after `from`, up to `to`.
  std::vector<std::string> noticesBetween(SimTime from, SimTime to) const;

 private:
  void chooseSatellites(std::vector<AlmanacEntry> gps);

  Scenario scenario_;
  SimTime start_;
  std::string error_;
  std::vector<RoutePoint> route_;
  Motion motion_;
  std::vector<AlmanacEntry> satellites_;
};

// The GNSS systems a talker stands for: GN all three, the others their own.
std::vector<GnssSystem> systemsOfTalker(const std::string& talker);
