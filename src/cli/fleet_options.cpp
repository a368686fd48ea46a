/*
 * Binds the command's options straight to the fields of FleetOptions, so the object must stay in
 * place until parsing is over. Options with a syntax of their own go through addChecked, whose
 * callback stores the value or returns an error text that CLI11 turns into a refusal. Values that
 * depend on each other, such as topic and payload, are left as given and combined later by
 * topicTemplate(), so the options may come in any order.
 */
#include "cli/fleet_options.h"

#include <functional>

#include "platform/mqtt_address.h"

namespace {

using Apply = std::function<std::string(std::string_view)>;

// An option whose value is read by one of the library's apply functions.
void addChecked(CLI::App& command, const std::string& name, const std::string& valueName,
                const std::string& help, Apply apply) {
  // CLI11 keeps the lambda and runs it during the parse, after addChecked has returned, hence the
  // copy of apply.
  command
      .add_option_function<std::string>(
          name,
          [apply](const std::string& value) {
            const std::string error = apply(value);
            // An empty string means accepted; anything else ends the parse with that text.
            if (!error.empty()) throw CLI::ValidationError(error);
          },
          help)
      ->type_name(valueName);
}

}  // namespace

void FleetOptions::addTo(CLI::App& command) {
  addChecked(command, "--fleet", "N",
             "Run N receivers (1 to 100000), each with these settings and its own seeded start "
             "point, course and speed; with --route each starts at its own point along it "
             "(default: one receiver)",
             [this](std::string_view text) { return applyFleetCount(fleet, text); });
  addChecked(command, "--fleet-area", "LAT,LON,RADIUS_KM",
             "Where the fleet starts and stays: a receiver at the edge turns back in (default "
             "--position and 10 km)",
             [this](std::string_view text) { return applyFleetArea(fleet, text); });
  addChecked(command, "--fleet-speed", "MIN,MAX",
             "Speeds of the fleet's receivers in m/s (default 0,30)",
             [this](std::string_view text) { return applyFleetSpeed(fleet, text); });
  addChecked(command, "--fleet-id-prefix", "TEXT",
             "Receiver ids are this and a five-digit number (default rx)",
             [this](std::string_view text) { return applyFleetIdPrefix(fleet, text); });
  addChecked(command, "--fleet-first-id", "K",
             "Number of the first receiver, so that several runs share a broker (default 1)",
             [this](std::string_view text) { return applyFleetFirstId(fleet, text); });
  addChecked(command, "--mqtt", "URL",
             "Publish each receiver's bursts to an MQTT broker: mqtt://[USER[:PASS]@]HOST[:PORT] "
             "(1883), mqtts:// for TLS (8883) (default: none)",
             [this](std::string_view text) {
               MqttAddress address;
               std::string error;
               if (!parseMqttUrl(text, address, error)) return "--mqtt: " + error;
               // The URL parser accepts a topic too, but here each receiver needs its own, so one
               // in the URL is refused rather than ignored.
               if (!address.topic.empty()) {
                 return "--mqtt: " + std::string(text) + ": the topic goes in --mqtt-topic";
               }
               // Kept as text: runFleetToMqtt parses it again without looking at the result, which
               // relies on this check having passed.
               mqttUrl = std::string(text);
               return std::string();
             });
  command.add_option("--mqtt-cafile", caFile,
                     "Certificate authority of an mqtts:// broker (default the system's)");
  addChecked(command, "--mqtt-topic", "TEMPLATE",
             "Topic of each receiver, {id} its id (default ezerozade/{id}/nmea; with --payload "
             "owntracks owntracks/ezerozade/{id})",
             [this](std::string_view text) {
               // The template is tried with a sample id, since it is the filled-in name that must
               // be valid: a + outside {id} is still there after the filling.
               if (!validTopicName(topicOf(text, "rx00001"))) {
                 return "--mqtt-topic: \"" + std::string(text) +
                        "\" is no topic to publish to (not empty, no + or #)";
               }
               topic = std::string(text);
               return std::string();
             });
  command.add_option("--mqtt-qos", qos, "MQTT quality of service, 0 or 1 (default 0)")
      ->check(CLI::Range(0, 1));
  command.add_flag("--mqtt-retain", retain,
                   "The broker keeps each topic's last message (default off)");
  addChecked(command, "--payload", "nmea|json|owntracks",
             "What a message carries: the burst's sentences, a JSON object of the receiver's "
             "state, or an OwnTracks location (default nmea)",
             [this](std::string_view text) { return applyPayloadFormat(payload, text); });
}

std::string FleetOptions::topicTemplate() const {
  // Chosen here, not in addTo, since --payload may follow --mqtt-topic on the command line and the
  // default depends on it.
  return topic.empty() ? std::string(defaultTopicTemplate(payload)) : topic;
}
