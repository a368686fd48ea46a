// A connection to an MQTT broker (libmosquitto, on a network thread of its own): connects in
// the background and again, with pauses growing to 5 s, whenever the broker refuses or goes
// away. What is published while it is away is dropped and counted, never queued without bound.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/mqtt_address.h"
#include "platform/port_device.h"

struct mosquitto;

struct MqttClientOptions {
  MqttAddress address;
  std::string caFile;  // TLS: the broker's certificate authority; empty for the system's
  // Messages published but not yet taken by the network (QoS 0) or the broker (QoS 1) beyond
  // which more are dropped.
  std::int64_t mostPending = 10000;
};

class MqttClient {
 public:
  using MessageSink = std::function<void(std::string_view topic, std::string_view payload)>;

  // notices: one line whenever the connection changes (connected, refused, lost), from any
  // thread.
  MqttClient(MqttClientOptions options, PortNoticeSink notices);
  ~MqttClient();
  MqttClient(const MqttClient&) = delete;
  MqttClient& operator=(const MqttClient&) = delete;

  // Subscribed on every connection; call before start(). sink runs on the network thread.
  void subscribe(std::string filter, MessageSink sink);
  // Starts connecting; false (with the reason) when the settings are refused.
  bool start(std::string& error);

  // False when the message is dropped: no connection, or too many pending.
  bool publish(const std::string& topic, std::string_view payload, int qos, bool retain);
  // Waits until nothing published is pending. False when limit passed or stop() turned true.
  bool waitUntilSent(std::chrono::milliseconds limit, const std::function<bool()>& stop) const;

  bool connected() const { return connected_; }
  // Waits for the first connection. False when limit passed or stop() turned true first.
  bool waitUntilConnected(std::chrono::milliseconds limit, const std::function<bool()>& stop) const;
  // Messages taken by publish() that a lost connection took with it (QoS 0).
  std::int64_t lostWithConnection() const { return lost_; }
  std::string describe() const { return mqttUrlText(options_.address); }

 private:
  enum class Link { Connecting, Connected, Refused, Away };

  static void onConnect(mosquitto*, void* self, int code);
  static void onDisconnect(mosquitto*, void* self, int code);
  static void onPublish(mosquitto*, void* self, int messageId);
  static void onMessage(mosquitto*, void* self, const struct mosquitto_message* message);
  void change(Link link, const std::string& text);

  MqttClientOptions options_;
  PortNoticeSink notices_;
  mosquitto* handle_ = nullptr;
  std::string filter_;
  MessageSink sink_;
  bool looping_ = false;
  std::mutex linkMutex_;
  Link link_ = Link::Connecting;
  std::atomic<bool> connected_ = false;
  std::atomic<std::int64_t> pending_ = 0;
  std::atomic<std::int64_t> lost_ = 0;
  std::atomic<int> qosInUse_ = 0;
};
