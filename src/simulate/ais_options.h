// The settings of the simulated AIS and of tag blocks, as rows of the scenario options table
// take them.
#pragma once

#include <string>
#include <string_view>

#include "simulate/scenario.h"

std::string applyAisTargets(Scenario& s, std::string_view text);
std::string applyAisRange(Scenario& s, std::string_view text);
std::string applyAisFile(Scenario& s, std::string_view text);
std::string applyAivdo(Scenario& s, std::string_view text);
std::string applyTagBlocks(Scenario& s, std::string_view text);

// "yes", or "" when off (unset)
std::string onOffText(bool on);
