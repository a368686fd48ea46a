// How a fleet of simulated receivers is set up: how many, where they start, how fast they go and
// what they are called. The rest of each receiver's settings come from the scenario.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr int kMostFleetReceivers = 100000;

struct FleetArea {
  double latitude = 0;  // centre, degrees
  double longitude = 0;
  double radiusKm = 10;
};

struct FleetSettings {
  int count = 0;  // receivers; 0 for one receiver at the position with the speed and course set
  std::optional<FleetArea> area;  // none: the scenario's position and 10 km
  double speedMin = 0;            // m/s
  double speedMax = 30;
  std::string idPrefix = "rx";
  int firstId = 1;
};

// Each returns "" or a message that names the option and the value.
std::string applyFleetCount(FleetSettings& fleet, std::string_view text);
std::string applyFleetArea(FleetSettings& fleet, std::string_view text);
std::string applyFleetSpeed(FleetSettings& fleet, std::string_view text);
std::string applyFleetIdPrefix(FleetSettings& fleet, std::string_view text);
std::string applyFleetFirstId(FleetSettings& fleet, std::string_view text);

// The id of the receiver at index (from 0): the prefix and a five-digit number, "rx00001".
std::string fleetReceiverId(const FleetSettings& fleet, int index);
