// `ezerozade-cli simulate`: the simulated receiver that moves, on a port or standard output.
#pragma once

#include <CLI/CLI.hpp>

// Registers the subcommand; `status` receives its exit status: 0, 1 for a file or port
// error, 2 for a refused option value.
void addSimulateCommand(CLI::App& app, int& status);
