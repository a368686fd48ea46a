// For the cross-check with pynmea2: the model's state and the sentences written from it, one
// JSON object per epoch. Arguments are scenario settings as the command line takes them
// (`--nmea 4.11 --talker GN ...`), then the number of epochs last.
#include <iostream>
#include <nlohmann/json.hpp>

#include "simulate/receiver_model.h"
#include "simulate/scenario_options.h"
#include "simulate/sentence_writer.h"

int main(int argc, char** argv) {
  Scenario scenario;
  // Set before the arguments are read, so that whatever they change is applied on top of this
  // list.
  scenario.sentences = {SentenceKind::GGA, SentenceKind::RMC, SentenceKind::GLL,
                        SentenceKind::VTG, SentenceKind::GSA, SentenceKind::GSV,
                        SentenceKind::ZDA, SentenceKind::GNS, SentenceKind::GST};
  int epochs = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Tested before the dashes, so a last argument reached here is read as the count. After
    // `--nmea 4.11` alone, the value has already been consumed with its option and the count stays
    // 10.
    if (i + 1 == argc) {
      epochs = std::stoi(argument);
    } else if (argument.starts_with("--")) {
      // The last argument was handled above, so a value does follow, and ++i keeps it from being
      // read as an option.
      const std::string error = applyScenarioOption(scenario, argument.substr(2), argv[++i]);
      if (!error.empty()) {
        std::cerr << error << "\n";
        return 2;
      }
    }
  }
  SimTime start;
  parseIsoTime("2026-06-01T23:59:50.5Z", start);  // the date changes during the run
  if (scenario.startTime) start = *scenario.startTime;
  const ReceiverModel model(scenario, start, {}, {});
  const SentenceWriter writer(scenario);
  for (int k = 0; k < epochs; ++k) {
    // Steps of 0.7 s vary the fraction of the second: 50.5, 51.2, 51.9. From the default start,
    // midnight is passed at k = 14 (9.8 s), so a run needs at least 15 epochs to show the new
    // date.
    const SimTime time = start + std::chrono::milliseconds(700 * k);
    const ReceiverState state = model.stateAt(time);
    nlohmann::json out;
    out["time"] = formatIsoTime(time);
    out["fix"] = state.fix;
    out["lat"] = state.motion.latitude;
    out["lon"] = state.motion.longitude;
    out["alt"] = state.motion.altitude;
    out["speed"] = state.motion.speed;
    out["course"] = state.motion.course;
    out["quality"] = state.fix ? scenario.quality : 0;
    out["used"] = state.sky.usedCount();
    // Without DOPs the three keys are left out, not written as null or zero.
    if (state.sky.dops) {
      out["pdop"] = state.sky.dops->pdop;
      out["hdop"] = state.sky.dops->hdop;
      out["vdop"] = state.sky.dops->vdop;
    }
    nlohmann::json views = nlohmann::json::array();
    for (const auto& view : state.sky.inView) {
      views.push_back({{"talker", systemTalker(view.system)},
                       {"id", nmeaSatelliteId(view.system, view.id, scenario.version)},
                       {"elevation", view.elevation},
                       {"azimuth", view.azimuth},
                       {"snr", view.snr},
                       {"used", view.used}});
    }
    out["views"] = views;
    std::string burst = writer.burst(state);
    nlohmann::json lines = nlohmann::json::array();
    // Splits at each CR LF and drops the line end: "A\r\nB\r\n" gives "A" and "B". Text after the
    // last line end would not be listed.
    for (std::size_t at = 0, end; (end = burst.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      lines.push_back(burst.substr(at, end - at));
    }
    out["lines"] = lines;
    std::cout << out.dump() << "\n";
  }
  return 0;
}
