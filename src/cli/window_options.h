#pragma once
// The desktop program's command line, read with the parser of ezerozade-cli: --com1 to --com4,
// --max-clients, --no-splash, --reset-settings, --help and --version. What it does not know is the
// toolkit's.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/port_name.h"

struct WindowOptions {
  ComPortMap comMap;
  bool withSplash = true;
  std::vector<std::string> toolkitArgs;  // in their order, for the toolkit
  bool resetSettings = false;            // start from the defaults, not the kept settings
};

// Reads args (the program name left out). Empty when the window should start; else the exit
// status, after the help or version on out or the refusal on err.
std::optional<int> readWindowOptions(const std::vector<std::string>& args, WindowOptions& options,
                                     std::string_view version, std::ostream& out,
                                     std::ostream& err);

// The --help text.
std::string windowUsage();
