/*
 * Keeps one broker connection going on libmosquitto's network thread, which reports back through
 * the static callbacks; self in them is the MqttClient. publish() counts a message in pending_,
 * onPublish() takes it off, and at QoS 0 onDisconnect() moves what is left to lost_. The atomics
 * are shared between that thread and the callers, while filter_ and sink_ have no guard and so
 * must be set before start().
 */
#include "platform/mqtt_client.h"

#include <mosquitto.h>

#include <cstring>
#include <thread>

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLongestRetrySeconds = 5;

void initialiseLibrary() {
  // A static local is initialised once, even when several threads make their first client
  // together.
  static const int initialised = mosquitto_lib_init();
  (void)initialised;
}

std::string reasonOf(int code) {
  if (code == MOSQ_ERR_ERRNO) return std::strerror(errno);
  return mosquitto_strerror(code);
}

}  // namespace

MqttClient::MqttClient(MqttClientOptions options, PortNoticeSink notices)
    : options_(std::move(options)), notices_(std::move(notices)) {
  initialiseLibrary();
  handle_ = mosquitto_new(nullptr, true, this);
}

MqttClient::~MqttClient() {
  if (handle_ == nullptr) return;
  // Without the disconnect, the unforced loop_stop would wait for a thread that has no reason to
  // end. The handle is destroyed only after that thread is gone, as its callbacks use this object.
  if (looping_) {
    mosquitto_disconnect(handle_);
    mosquitto_loop_stop(handle_, false);
  }
  mosquitto_destroy(handle_);
}

void MqttClient::subscribe(std::string filter, MessageSink sink) {
  filter_ = std::move(filter);
  sink_ = std::move(sink);
}

bool MqttClient::start(std::string& error) {
  if (handle_ == nullptr) {
    error = "cannot make an MQTT client (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  const MqttAddress& address = options_.address;
  int code = MOSQ_ERR_SUCCESS;
  if (!address.user.empty()) {
    code = mosquitto_username_pw_set(handle_, address.user.c_str(),
                                     address.password ? address.password->c_str() : nullptr);
  }
  if (code == MOSQ_ERR_SUCCESS && address.tls) {
    code = options_.caFile.empty() ? mosquitto_int_option(handle_, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
                                   : mosquitto_tls_set(handle_, options_.caFile.c_str(), nullptr,
                                                       nullptr, nullptr, nullptr);
  }
  if (code != MOSQ_ERR_SUCCESS) {
    error = describe() + ": " + reasonOf(code);
    return false;
  }
  mosquitto_reconnect_delay_set(handle_, kFirstRetrySeconds, kLongestRetrySeconds, true);
  mosquitto_connect_callback_set(handle_, &MqttClient::onConnect);
  mosquitto_disconnect_callback_set(handle_, &MqttClient::onDisconnect);
  mosquitto_publish_callback_set(handle_, &MqttClient::onPublish);
  mosquitto_message_callback_set(handle_, &MqttClient::onMessage);
  // A broker that is not there yet is tried again by the network thread.
  code = mosquitto_connect_async(handle_, address.host.c_str(), address.port, kKeepAliveSeconds);
  if (code != MOSQ_ERR_SUCCESS) {
    change(Link::Away,
           describe() + ": cannot reach the broker (" + reasonOf(code) + "); trying again");
  }
  code = mosquitto_loop_start(handle_);
  if (code != MOSQ_ERR_SUCCESS) {
    error = describe() + ": " + reasonOf(code);
    return false;
  }
  // Set only once the thread runs, so that the destructor does not stop one that was never
  // started.
  looping_ = true;
  return true;
}

void MqttClient::change(Link link, const std::string& text) {
  {
    std::lock_guard lock(linkMutex_);
    // Tries in a row that end in the same state give one notice. The lock ends before the sink is
    // called, so a slow sink does not hold it.
    if (link_ == link) return;
    link_ = link;
  }
  if (notices_) notices_(text, link != Link::Connected);
}

void MqttClient::onConnect(mosquitto* handle, void* self, int code) {
  auto& client = *static_cast<MqttClient*>(self);
  if (code != 0) {
    client.change(Link::Refused, client.describe() + ": the broker refused us (" +
                                     mosquitto_connack_string(code) + "); trying again");
    return;
  }
  // The count is reset before connected_ turns true; publish() refuses until then, so messages for
  // this connection are counted from 0.
  client.pending_ = 0;
  client.connected_ = true;
  if (!client.filter_.empty()) {
    // Needed on every connection, as a clean session leaves no subscription behind at the broker.
    mosquitto_subscribe(handle, nullptr, client.filter_.c_str(), 0);
  }
  client.change(Link::Connected, client.describe() + ": connected");
}

void MqttClient::onDisconnect(mosquitto*, void* self, int code) {
  auto& client = *static_cast<MqttClient*>(self);
  client.connected_ = false;
  // QoS 1 messages stay with the library and go again on the next connection; QoS 0 ones go.
  if (client.qosInUse_ == 0) client.lost_ += client.pending_.exchange(0);
  // Code 0 is a disconnect that this side asked for, so nothing is said.
  if (code != 0) {
    client.change(Link::Away, client.describe() + ": the broker has gone away; trying again");
  }
}

void MqttClient::onPublish(mosquitto*, void* self, int) {
  auto& pending = static_cast<MqttClient*>(self)->pending_;
  std::int64_t now = pending.load();
  // Stops at 0, since a reset may already have removed the message from the count. A failed
  // exchange reloads now and tries again.
  while (now > 0 && !pending.compare_exchange_weak(now, now - 1)) {
  }
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto& client = *static_cast<MqttClient*>(self);
  if (!client.sink_ || message->topic == nullptr) return;
  client.sink_(message->topic,
               std::string_view(static_cast<const char*>(message->payload),
                                static_cast<std::size_t>(std::max(message->payloadlen, 0))));
}

bool MqttClient::publish(const std::string& topic, std::string_view payload, int qos, bool retain) {
  if (!connected_ || pending_ >= options_.mostPending) return false;
  qosInUse_ = qos;
  // Counted before the call because onPublish() may run on the network thread before it returns; a
  // refused message is taken off again below.
  ++pending_;
  const int code = mosquitto_publish(handle_, nullptr, topic.c_str(),
                                     static_cast<int>(payload.size()), payload.data(), qos, retain);
  if (code == MOSQ_ERR_SUCCESS) return true;
  --pending_;
  return false;
}

bool MqttClient::waitUntilConnected(std::chrono::milliseconds limit,
                                    const std::function<bool()>& stop) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Polled every 5 ms. The connection is looked at first, so a connected client gives true even
  // with a limit of 0.
  while (!connected_) {
    if ((stop && stop()) || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool MqttClient::waitUntilSent(std::chrono::milliseconds limit,
                               const std::function<bool()>& stop) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A lost connection ends the wait too, and the result is then whether the count stands at 0.
  while (pending_ > 0 && connected_) {
    if ((stop && stop()) || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pending_ == 0;
}
