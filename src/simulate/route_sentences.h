// The route sentences an autopilot or chart plotter follows: RMB, APB, XTE, BWC, BOD, WPL, RTE
// and AAM, written from the route report of the epoch. Bearings to 0.1 degree, distances to
// 0.001 nautical mile.
#pragma once

#include <string>
#include <vector>

#include "simulate/receiver_model.h"

class RouteSentenceWriter {
 public:
  explicit RouteSentenceWriter(const Scenario& scenario) : scenario_(scenario) {}

  // Nothing without a route report; WPL and RTE only when the route's information is due, AAM
  // only on arrival. Without a fix the figures that need a position are left empty.
  std::string sentences(SentenceKind kind, const ReceiverState& state) const;

 private:
  std::string rmb(const RouteReport& route) const;
  std::string apb(const RouteReport& route) const;
  std::string xte(const RouteReport& route) const;
  std::string bwc(const ReceiverState& state, const RouteReport& route) const;
  std::string bod(const RouteReport& route) const;
  std::string wpl(const RouteReport& route) const;
  std::string rte(const RouteReport& route) const;
  std::string aam(const RouteReport& route) const;

  Scenario scenario_;
};

inline constexpr std::size_t kLongestSentence = 82;  // "$" to LF
inline constexpr std::string_view kRouteId = "1";

// The RTE sentences of a complete route: as many waypoint IDs in each as fit in 82 characters.
std::vector<std::string> rteSentences(std::string_view talker, const std::vector<std::string>& ids);
