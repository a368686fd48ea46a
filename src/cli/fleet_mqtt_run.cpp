#include "cli/fleet_mqtt_run.h"

#include <algorithm>
#include <iostream>
#include <mutex>

#include "cli/port_session.h"
#include "simulate/fleet_mqtt_sink.h"

namespace {

constexpr std::int64_t kFewestPending = 1000;
constexpr auto kFirstConnectLimit = std::chrono::seconds(1);
// What is still on its way at the end gets this long; a signal cuts it short.
constexpr auto kLastSendLimit = std::chrono::seconds(5);

}  // namespace

int runFleetToMqtt(Fleet& fleet, const RunStart& start, const RunLimits& limits,
                   const FleetOptions& options) {
  StoppablePaceClock clock;
  PrintingTarget target;  // for the exit status after a signal
  // Before the client's thread starts, so that it inherits the blocked signals.
  SignalStop signals([&] { clock.stop(); });
  MqttClientOptions clientOptions;
  std::string error;
  parseMqttUrl(options.mqttUrl, clientOptions.address, error);
  clientOptions.caFile = options.caFile;
  // Two epochs' worth may be on their way; beyond that the broker is not keeping up.
  clientOptions.mostPending = std::max<std::int64_t>(kFewestPending, 2 * fleet.size());
  std::mutex noticeMutex;
  MqttClient client(clientOptions, [&](const std::string& text, bool) {
    std::lock_guard lock(noticeMutex);
    std::cerr << text << "\n";
  });
  if (!client.start(error)) {
    std::cerr << error << "\n";
    return 1;
  }
  // A broker that answers at once gets the first epoch; one that does not is not waited for long.
  client.waitUntilConnected(kFirstConnectLimit, [&] { return signals.signalled(); });
  MqttFleetSink sink(client,
                     {options.topicTemplate(), options.payload, options.qos, options.retain});
  RunStart now = start;
  now.steady = std::chrono::steady_clock::now();
  runFleet(fleet, now, limits, clock, sink);
  if (!signals.signalled()) {
    client.waitUntilSent(kLastSendLimit, [&] { return signals.signalled(); });
  }
  std::cerr << "simulate: " << sink.published() << " bursts published, " << sink.dropped()
            << " dropped while the broker was away\n";
  return signals.exitStatus(0, target);
}
