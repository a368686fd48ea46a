// Arbitrary bytes as the files a user hands us: GPX and CSV routes, scenario files, YUMA
// almanacs, logs to play back and AIS vessel lists. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulate/ais_targets.h"
#include "simulate/constellation.h"
#include "simulate/leg_navigation.h"
#include "simulate/route_file.h"
#include "simulate/route_sentences.h"
#include "simulate/scenario.h"
#include "simulate/scenario_file.h"
#include "transmit/playback_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  std::vector<RoutePoint> points;
  switch (data[0] % 6) {
    case 0:
      // The waypoints' names become fields of the route sentences.
      if (parseGpx(text, "fuzz.gpx", points, error)) {
        std::vector<std::string> ids;
        for (const Waypoint& waypoint : waypointsOf(points)) ids.push_back(waypoint.id);
        rteSentences("GP", ids);
      }
      break;
    case 1:
      parseCsvRoute(text, "fuzz.csv", points, error);
      break;
    case 2: {
      Scenario scenario;
      if (parseScenario(text, "fuzz.json", scenario, error)) scenarioJson(scenario);
      break;
    }
    case 3: {
      std::vector<AlmanacEntry> entries;
      parseYumaAlmanac(text, "fuzz.alm", entries, error);
      break;
    }
    case 4: {
      std::vector<AisTarget> targets;
      parseAisTargets(text, "fuzz-ais.csv", 1, targets);
      break;
    }
    default: {
      const PlaybackLog log = cutIntoEpochs(text, PlaybackCutting{});
      untimedNotice(log, PlaybackCutting{});
      break;
    }
  }
  return 0;
}
