/*
 * Turns each burst into a topic and a payload, offers it to the client once and counts the answer.
 */
#include "simulate/fleet_mqtt_sink.h"

void MqttFleetSink::take(const FleetBurst& burst) {
  const std::string topic = topicOf(publishing_.topicTemplate, burst.id);
  const std::string payload = payloadOf(publishing_.format, burst.id, burst.state, burst.sentences);
  if (client_.publish(topic, payload, publishing_.qos, publishing_.retain)) {
    ++accepted_;
  } else {
    ++refused_;
  }
}
