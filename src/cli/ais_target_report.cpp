/*
 * Works out the simulated vessels from the scenario and writes one line for each, or the reason
 * they cannot be had.
 */
#include "cli/ais_target_report.h"

#include <cstdio>
#include <ostream>

#include "simulate/ais_targets.h"

bool reportAisTargets(const ReceiverModel& model, std::ostream& out) {
  const Scenario& scenario = model.scenario();
  // No vessels were asked for, which counts as success.
  if (scenario.aisTargets == 0 && scenario.aisFile.empty()) return true;
  // The vessels are worked out from the receiver's own position at the start of the run.
  const MotionState own = model.motionAt(model.start());
  std::vector<AisTarget> targets;
  const std::string error = aisTargetsOf(scenario, own.latitude, own.longitude, targets);
  if (!error.empty()) {
    out << error << "\n";
    return false;
  }
  for (const AisTarget& target : targets) {
    char line[200];
    std::snprintf(
        line, sizeof line,
        "AIS target %09u class %c \"%s\" call sign %s at %.6f,%.6f, %.1f kn, course %.1f\n",
        target.mmsi, target.classA ? 'A' : 'B', target.name.c_str(), target.callsign.c_str(),
        target.latitude, target.longitude, target.speedKnots, target.course);
    out << line;
  }
  return true;
}
