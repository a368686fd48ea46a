/*
 * Joins an MqttClient to a port: messages go from the client's network thread through take() into
 * received_, where read() fetches them, and write() goes straight to the client. open() refuses a
 * URL without a topic, then starts the connection without waiting for it.
 */
#include "platform/mqtt_port.h"

#include <thread>

#include "platform/network_endpoint.h"

std::unique_ptr<MqttPort> MqttPort::open(const std::string& text, std::string& error) {
  MqttAddress address;
  if (!parseMqttUrl(text, address, error)) return nullptr;
  if (address.topic.empty()) {
    error = text + ": name the topic filter after the broker, as in mqtt://" +
            hostPortText(address.host, address.port) + "/ezerozade/+/nmea";
    return nullptr;
  }
  std::unique_ptr<MqttPort> port(new MqttPort(text, std::move(address)));
  if (!port->client_.start(error)) return nullptr;
  return port;
}

MqttPort::MqttPort(const std::string& path, MqttAddress address)
    : NetworkPort(path),
      address_(address),
      client_(MqttClientOptions{std::move(address), {}, MqttClientOptions{}.mostPending},
              [this](const std::string& text, bool highlight) { notice(text, highlight); }) {
  // Set here because the client needs its subscription before start(), which open() calls next.
  client_.subscribe(address_.topic, [this](std::string_view topic, std::string_view payload) {
    take(topic, payload);
  });
}

MqttPort::~MqttPort() {
  // Turns stopping() true first; otherwise a take() waiting for room could keep the network thread
  // busy while client_'s destructor waits for it.
  stopIo();
}

void MqttPort::take(std::string_view topic, std::string_view payload) {
  counts_.add(topic, payload);
  // A reader that falls behind holds up the broker's connection, not our memory.
  while (!received_.hasRoom() && !stopping()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kNoRoomPollMs));
  }
  // An empty message is counted but adds no data; back() below also needs at least one byte.
  if (payload.empty()) return;
  received_.append(payload);
  if (payload.back() != '\n') received_.append("\r\n");
}

bool MqttPort::write(const char* data, int count, int& written, const StopRequested&) {
  // Dropped data counts as written too, so the caller sees no short write.
  written = count;
  if (!validTopicName(address_.topic)) {
    if (!unpublishedSaid_.exchange(true)) {
      notice(path() + ": what is sent is dropped: a topic with wildcards cannot be published to",
             true);
    }
    return true;
  }
  client_.publish(address_.topic, std::string_view(data, static_cast<std::size_t>(count)), 0,
                  false);
  return true;
}

bool MqttPort::waitUntilDelivered(std::chrono::milliseconds limit,
                                  const StopRequested& stop) const {
  return client_.waitUntilSent(limit, stop);
}

std::string MqttPort::describe() const {
  return "is MQTT topic " + address_.topic + " on " + hostPortText(address_.host, address_.port);
}
