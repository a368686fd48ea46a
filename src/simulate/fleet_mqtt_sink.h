// Publishes each fleet receiver's burst to its own topic, in the chosen payload format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mqtt_client.h"
#include "simulate/fleet_payload.h"
#include "simulate/fleet_run.h"

struct MqttPublishing {
  std::string topicTemplate;  // with {id}
  PayloadFormat format = PayloadFormat::Nmea;
  int qos = 0;
  bool retain = false;
};

class MqttFleetSink : public FleetSink {
 public:
  MqttFleetSink(MqttClient& client, MqttPublishing publishing)
      : client_(client), publishing_(std::move(publishing)) {}

  void take(const FleetBurst& burst) override;

  // Taken by the client; those a lost connection took with it are among the dropped.
  std::int64_t published() const { return accepted_ - client_.lostWithConnection(); }
  std::int64_t dropped() const { return refused_ + client_.lostWithConnection(); }

 private:
  MqttClient& client_;
  MqttPublishing publishing_;
  std::int64_t accepted_ = 0;
  std::int64_t refused_ = 0;
};
