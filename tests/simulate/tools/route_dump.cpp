// For the route check with pynmea2 and GeographicLib: the reported position and the route
// sentences of each epoch, one JSON object per line. Arguments are scenario settings as the
// command line takes them (`--route three_legs.gpx --speed 5 ...`), then the number of epochs
// last; epochs are one second apart from 2026-06-01T12:00:00Z.
#include <iostream>
#include <nlohmann/json.hpp>

#include "simulate/receiver_source.h"
#include "simulate/scenario_options.h"

int main(int argc, char** argv) {
  Scenario scenario;
  int epochs = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i + 1 == argc) {
      epochs = std::stoi(argument);
    } else if (argument.starts_with("--")) {
      const std::string error = applyScenarioOption(scenario, argument.substr(2), argv[++i]);
      if (!error.empty()) {
        std::cerr << error << "\n";
        return 2;
      }
    }
  }
  SimTime start;
  parseIsoTime("2026-06-01T12:00:00Z", start);
  const ReceiverModel model(scenario, start);
  if (!model.ok()) {
    std::cerr << model.error() << "\n";
    return 1;
  }
  std::optional<RouteNavigator> navigator;
  if (!model.route().empty()) navigator.emplace(waypointsOf(model.route()), scenario);
  const SentenceWriter writer(scenario);
  for (int k = 0; k < epochs; ++k) {
    const ReceiverState state = navigatedState(model, navigator, start + std::chrono::seconds(k));
    nlohmann::json out;
    out["elapsed"] = k;
    out["fix"] = state.fix;
    out["lat"] = state.motion.latitude;
    out["lon"] = state.motion.longitude;
    out["speed"] = state.motion.speed;
    out["course"] = state.motion.course;
    const std::string burst = writer.burst(state);
    nlohmann::json lines = nlohmann::json::array();
    for (std::size_t at = 0, end; (end = burst.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      lines.push_back(burst.substr(at, end - at));
    }
    out["lines"] = lines;
    std::cout << out.dump() << "\n";
  }
  return 0;
}
