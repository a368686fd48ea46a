// Where an MQTT broker is, as a URL: mqtt://[USER[:PASS]@]HOST[:PORT][/TOPIC], or mqtts:// for
// TLS. The simulator publishes to it; a port by this name subscribes to TOPIC.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr int kMqttPort = 1883;
inline constexpr int kMqttTlsPort = 8883;

struct MqttAddress {
  bool tls = false;
  std::string user;  // empty: anonymous
  std::optional<std::string> password;
  std::string host;
  int port = kMqttPort;
  std::string topic;  // after the "/" that follows HOST[:PORT]; may hold + and #
};

// False (with a message that names the text) for another scheme, an empty host, a port outside
// 1 to 65535, or a topic filter whose wildcards stand where MQTT does not allow them.
bool parseMqttUrl(std::string_view text, MqttAddress& address, std::string& error);

// The URL again, without the password: for notices.
std::string mqttUrlText(const MqttAddress& address);

// "#" only as the last level, "+" only as a whole level; not empty.
bool validTopicFilter(std::string_view filter);
// A topic to publish to: no wildcards, not empty.
bool validTopicName(std::string_view topic);
