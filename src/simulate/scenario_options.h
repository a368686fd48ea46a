// The settings of a scenario by name and text: the command line's options, the scenario file's
// keys and the settings dialog's fields all go through here, so they check values alike.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "simulate/scenario.h"

struct ScenarioOption {
  std::string_view name;       // without "--": "position", "route-end", ...
  std::string_view valueName;  // for help: "LAT,LON[,ALT]"
  std::string_view help;       // names the default
  // Sets the value from text; returns an error message naming the value, or "".
  std::string (*apply)(Scenario& scenario, std::string_view text);
  // The value as text that apply takes back; "" when unset.
  std::string (*text)(const Scenario& scenario);
  // For people (the window's dialog): the setting in words with its unit, and the group it is
  // shown in. A row without them shows its name, in a last group.
  std::string_view label = {};
  std::string_view group = {};
};

std::span<const ScenarioOption> scenarioOptions();
const ScenarioOption* findScenarioOption(std::string_view name);

// Sets one setting by its option name; an error message when the name or value is refused.
std::string applyScenarioOption(Scenario& scenario, std::string_view name, std::string_view text);

std::string_view sentenceName(SentenceKind kind);
std::string_view versionName(NmeaVersion version);
std::string_view routeEndName(RouteEnd end);
// "GGA,GSA,GSV,RMC,VTG"
std::string sentenceListText(const std::vector<SentenceKind>& sentences);

// Cross-setting checks that no single option can make (the cold start, the route or circle
// beside a fixed course); "" when the scenario can run.
std::string checkScenario(const Scenario& scenario);
