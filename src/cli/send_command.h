// `ezerozade-cli send`: the simulated GPS receiver without a window. Opens a port and sends the
// built-in samples, a text or a file, once or in passes with a pause between them.
#pragma once

#include <CLI/CLI.hpp>

// Registers the subcommand; `status` receives its exit status (0, or 1 for a port or file error).
void addSendCommand(CLI::App& app, int& status);
