// The events of a scenario as settings: `jam`, `spoof` and `time-jump` take one event or several
// separated by ";" ("30,60;300,20"), `leap-second` yes or no (empty when off). The scenario file
// keeps them in its "events" list.
#pragma once

#include <string>
#include <string_view>

#include "simulate/scenario.h"

std::string applyJams(Scenario& scenario, std::string_view text);
std::string jamsText(const Scenario& scenario);
std::string applySpoofs(Scenario& scenario, std::string_view text);
std::string spoofsText(const Scenario& scenario);
std::string applyTimeJumps(Scenario& scenario, std::string_view text);
std::string timeJumpsText(const Scenario& scenario);
std::string applyLeapSecond(Scenario& scenario, std::string_view text);
std::string leapSecondText(const Scenario& scenario);

// The settings that are events, listed in the scenario file's "events".
bool isEventSetting(std::string_view name);
