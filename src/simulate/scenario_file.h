// Scenario files: a JSON object whose keys are the command line's option names without the
// dashes ("position", "speed", "route-end", ...), the values as the options take them (numbers
// may be JSON numbers, "sentences" and "position" may be arrays). The events are a list,
// "events": [{"jam": [30, 60]}, {"spoof": [120, 500, 90]}, {"leap-second": true}].
#pragma once

#include <string>

#include "simulate/scenario.h"

// Settings the file names replace those of scenario; the others keep their values. False with
// a message naming the file and the line or key at fault.
bool loadScenario(const std::string& path, Scenario& scenario, std::string& error);
bool parseScenario(const std::string& text, const std::string& name, Scenario& scenario,
                   std::string& error);

std::string scenarioJson(const Scenario& scenario);
bool saveScenario(const std::string& path, const Scenario& scenario, std::string& error);
