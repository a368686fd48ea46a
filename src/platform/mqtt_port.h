// An MQTT topic filter as a port: every message's payload on a matching topic is received as
// data (a line end added where the payload has none, so messages do not run together), counted
// per topic. What is written is published to the topic when it has no wildcards.
#pragma once

#include <memory>

#include "platform/mqtt_client.h"
#include "platform/network_port.h"
#include "platform/topic_counts.h"

class MqttPort : public NetworkPort, public TopicCountSource {
 public:
  // text: "mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC_FILTER".
  static std::unique_ptr<MqttPort> open(const std::string& text, std::string& error);
  ~MqttPort() override;

  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  bool waitUntilDelivered(std::chrono::milliseconds limit,
                          const StopRequested& stop) const override;
  // "is MQTT topic ezerozade/+/nmea on 127.0.0.1:1883"
  std::string describe() const override;
  std::vector<TopicCount> topicCounts() const override { return counts_.snapshot(); }

 private:
  MqttPort(const std::string& path, MqttAddress address);
  void take(std::string_view topic, std::string_view payload);

  MqttAddress address_;
  TopicCounts counts_;
  std::atomic<bool> unpublishedSaid_ = false;
  MqttClient client_;  // last: its network thread ends before the rest goes
};
