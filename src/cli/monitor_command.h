// `ezerozade-cli monitor`: prints what arrives on a port as the receive panel shows it, until
// Ctrl-C; optionally the descriptions of decoded sentences, and the receive log.
#pragma once

#include <CLI/CLI.hpp>

// Registers the subcommand; `status` receives its exit status (0, or 1 for a port error).
void addMonitorCommand(CLI::App& app, int& status);
