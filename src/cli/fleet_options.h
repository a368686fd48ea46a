// The simulate command's fleet and MQTT options: many receivers in one run, and a broker to
// publish them to.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "simulate/fleet_payload.h"
#include "simulate/fleet_settings.h"

struct FleetOptions {
  FleetSettings fleet;
  std::string mqttUrl;
  std::string caFile;
  std::string topic;  // empty: the payload format's default
  int qos = 0;
  bool retain = false;
  PayloadFormat payload = PayloadFormat::Nmea;

  void addTo(CLI::App& command);
  bool active() const { return fleet.count > 0 || !mqttUrl.empty(); }
  std::string topicTemplate() const;
};
